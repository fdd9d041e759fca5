#pragma once
// One loop slot's settings and the values derived from them, and the stereo sample storage.

#include "engine/pagewarmer.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace bw3 {

struct Loop
{
	bool on = false;
	double length = 22050;
	float syncValue = 0;
	std::int32_t order = 0;
	double rate = 1.0;
	float pitchValue = 0.5f;
	bool reverse = false;
	bool fxOn = false;
	std::int32_t index = 0;
	std::int32_t fxType = 0;
	float fxTypeValue = 0;
	float dryWet = 1.0f;
	float param = 0.5f;
	float freePitch = 1.0f;
};

// Two equally long channels of zeroed memory. Only their first kResidentHeadBytes are made
// resident when they are created, enough for the first blocks after activation; the rest is left to
// a PageWarmer (coldRanges), as making a whole buffer resident here took tens of milliseconds on
// some machines. A fork of the host (a browser started from the editor, say) must not turn them
// copy-on-write. No huge-page advice: where the system has no free huge page at hand it compacts
// memory first, which held activation up for tens of milliseconds.
class StereoBuffer
{
public:
	// A multiple of every page size in use; at 96 kHz the first 170 ms of a pass.
	static constexpr std::size_t kResidentHeadBytes = 64 * 1024;

	explicit StereoBuffer (std::int32_t samples)
	: leftChannel (allocate (samples, residentBytes))
	, rightChannel (allocate (samples, residentBytes))
	, size (samples)
	{}

	bool isValid () const { return leftChannel && rightChannel; }
	float* left () const { return leftChannel.get (); }
	float* right () const { return rightChannel.get (); }
	std::int32_t length () const { return size; }
	// Both channels past what was made resident when they were created.
	std::array<PageWarmer::Range, 2> coldRanges () const
	{
		const size_t bytes = static_cast<size_t> (size) * sizeof (float);
		const size_t warm = std::min (bytes, residentBytes);
		return {{{reinterpret_cast<char*> (left ()) + warm, bytes - warm},
		         {reinterpret_cast<char*> (right ()) + warm, bytes - warm}}};
	}

private:
	struct Unmap
	{
		size_t bytes;
		void operator() (float* p) const { munmap (p, bytes); }
	};
	using Channel = std::unique_ptr<float, Unmap>;

	// Lowers `resident` to what this channel has resident from its start.
	static Channel allocate (std::int32_t samples, size_t& resident)
	{
		const size_t bytes = static_cast<size_t> (samples) * sizeof (float);
		void* memory = mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
		if (memory == MAP_FAILED)
			return Channel (nullptr, Unmap {bytes});
		madvise (memory, bytes, MADV_DONTFORK);
		const size_t head = std::min (bytes, kResidentHeadBytes);
		// Kernels before 5.14 know no populate advice, and nothing else can make pages resident
		// without writing them, which a second thread must not do: the whole channel is written here.
		if (madvise (memory, head, MADV_POPULATE_WRITE) == 0)
			resident = std::min (resident, head);
		else
			std::memset (memory, 0, bytes);
		return Channel (static_cast<float*> (memory), Unmap {bytes});
	}

	size_t residentBytes = SIZE_MAX;
	Channel leftChannel;
	Channel rightChannel;
	std::int32_t size;
};

} // namespace bw3
