/*
 * Tests that PageWarmer, walking the ranges it is given on a thread of its own, makes every page
 * resident, keeps concurrent writes intact, and can be restarted and stopped twice. Residency is
 * read with mincore on fresh anonymous mappings, which start with no page resident. A further test
 * checks that a StereoBuffer's head is resident as soon as the buffer is made and that its cold
 * ranges cover exactly the rest of each channel.
 */
#include "engine/loop.h"
#include "engine/pagewarmer.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace bw3 {
namespace {

// Queried once, when the program starts.
const size_t kPage = static_cast<size_t> (sysconf (_SC_PAGESIZE));

size_t residentPages (const void* start, size_t bytes)
{
	// Rounded up: 5000 bytes with 4096-byte pages needs 2 entries.
	std::vector<unsigned char> pages ((bytes + kPage - 1) / kPage);
	// An empty range or a failing mincore counts as nothing resident; mincore needs a page-aligned
	// start.
	if (pages.empty () || mincore (const_cast<void*> (start), bytes, pages.data ()) != 0)
		return 0;
	size_t resident = 0;
	for (const unsigned char page : pages)
		resident += page & 1;
	return resident;
}

class Mapping
{
public:
	explicit Mapping (size_t size)
	: bytes (size)
	, memory (mmap (nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))
	{}
	~Mapping () { munmap (memory, bytes); }
	Mapping (const Mapping&) = delete;
	Mapping& operator= (const Mapping&) = delete;

	PageWarmer::Range range () const { return {memory, bytes}; }
	// Integer division; every size used here is a whole number of pages.
	size_t pages () const { return bytes / kPage; }
	size_t resident () const { return residentPages (memory, bytes); }
	std::uint32_t* words () const { return static_cast<std::uint32_t*> (memory); }

	const size_t bytes;
	void* const memory;
};

// Waits for the walk (a thread of its own) to reach every page; gives up after a generous while.
bool becomeResident (const std::vector<const Mapping*>& mappings)
{
	// The deadline bounds the wait, and the loop polls once a millisecond.
	const auto giveUp = std::chrono::steady_clock::now () + std::chrono::seconds (20);
	while (std::chrono::steady_clock::now () < giveUp)
	{
		bool all = true;
		for (const Mapping* mapping : mappings)
			all = all && mapping->resident () == mapping->pages ();
		if (all)
			return true;
		std::this_thread::sleep_for (std::chrono::milliseconds (1));
	}
	return false;
}

TEST (PageWarmer, EveryPageOfRangesOfAnyLengthBecomesResident)
{
	// Longer and shorter than a chunk of the walk, and one that is not a whole number of them.
	const Mapping longest (4 << 20);
	const Mapping shortest (kPage);
	const Mapping uneven (300 * 1024);
	// Confirms the starting point, so any later residency comes from the warmer.
	ASSERT_EQ (longest.resident (), 0u);
	PageWarmer warmer;
	// The empty range must be accepted and skipped.
	warmer.start ({longest.range (), shortest.range (), uneven.range (), {nullptr, 0}});
	EXPECT_TRUE (becomeResident ({&longest, &shortest, &uneven}));
	warmer.stop ();
}

TEST (PageWarmer, WhatAnotherThreadWritesMeanwhileIsKept)
{
	const Mapping mapping (16 << 20);
	PageWarmer warmer;
	warmer.start ({mapping.range ()});
	// As the audio thread would, from the start on, while the walk runs.
	const size_t words = mapping.bytes / sizeof (std::uint32_t);
	// Every 64th word gets a value made odd, so it can never be confused with an untouched zero
	// word.
	for (size_t i = 0; i < words; i += 64)
		mapping.words ()[i] = static_cast<std::uint32_t> (i) | 1u;
	EXPECT_TRUE (becomeResident ({&mapping}));
	warmer.stop ();
	size_t wrong = 0;
	for (size_t i = 0; i < words; ++i)
		wrong += mapping.words ()[i] != (i % 64 == 0 ? static_cast<std::uint32_t> (i) | 1u : 0u);
	EXPECT_EQ (wrong, 0u);
}

TEST (PageWarmer, AStartedWalkCanBeStoppedAndAnotherStarted)
{
	const Mapping first (64 << 20);
	const Mapping second (1 << 20);
	PageWarmer warmer;
	warmer.start ({first.range ()});
	warmer.start ({second.range ()}); // stops the first walk
	EXPECT_TRUE (becomeResident ({&second}));
	warmer.stop ();
	// A second stop with no walk running must be harmless.
	warmer.stop ();
}

// A buffer's head is resident when it is made; its cold ranges are exactly the rest.
TEST (StereoBuffer, HeadIsResidentAtOnceAndTheColdRangesAreTheRest)
{
	// The head's size counted in floats.
	constexpr std::int32_t headSamples = StereoBuffer::kResidentHeadBytes / sizeof (float);
	for (const std::int32_t samples : {1, 1000, headSamples, headSamples + 1, 577024})
	{
		SCOPED_TRACE (samples);
		const StereoBuffer buffer (samples);
		ASSERT_TRUE (buffer.isValid ());
		const size_t bytes = static_cast<size_t> (samples) * sizeof (float);
		const size_t head = std::min (bytes, StereoBuffer::kResidentHeadBytes);
		// The head is counted in whole pages, rounded up.
		const size_t headPages = (head + kPage - 1) / kPage;
		EXPECT_EQ (residentPages (buffer.left (), head), headPages);
		EXPECT_EQ (residentPages (buffer.right (), head), headPages);
		const auto cold = buffer.coldRanges ();
		EXPECT_EQ (cold[0].start, reinterpret_cast<char*> (buffer.left ()) + head);
		EXPECT_EQ (cold[1].start, reinterpret_cast<char*> (buffer.right ()) + head);
		EXPECT_EQ (cold[0].bytes, bytes - head);
		EXPECT_EQ (cold[1].bytes, bytes - head);
		// Alignment is checked only when there is a cold part to check.
		if (cold[0].bytes > 0)
		{
			EXPECT_EQ (reinterpret_cast<std::uintptr_t> (cold[0].start) % kPage, 0u);
		}
	}
}

} // namespace
} // namespace bw3
