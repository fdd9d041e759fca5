// A capture spread over the following blocks reads, at every sample, exactly what an immediate copy
// would have put into the loop buffer, even when the recording overwrites the ring right behind
// the span and no spare frames are copied per block.

#include "engine/capturedspan.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace bw3;

constexpr std::int32_t kRing = 64;

// Records a counting signal into a small ring as the engine does, and captures from it.
class Recorder
{
public:
	Recorder ()
	: ring (kRing)
	, loop (kRing)
	{}

	void record ()
	{
		if (recordPos >= kRing)
			recordPos = 0;
		ring.left ()[recordPos] = static_cast<float> (sample);
		ring.right ()[recordPos] = -static_cast<float> (sample);
		++recordPos;
		++sample;
	}
	void blockStarts (std::int32_t length, std::int32_t piece) { span.advance (ring, loop, recordPos, length, piece); }
	// Right after recording the current sample, the `count` samples before it become the loop.
	void capture (std::int32_t count, std::int32_t blockLength)
	{
		span.start (ring, loop, recordPos - 1, count);
		span.advance (ring, loop, recordPos, blockLength, 0);
		for (std::int32_t k = 0; k < count; ++k)
			expected[k] = static_cast<float> (sample - 1 - count + k);
	}
	float loopFrame (std::int32_t index) const
	{
		if (span.inRing (index))
			return ring.left ()[span.ringIndex (index, kRing)];
		return loop.left ()[index];
	}
	float rightFrame (std::int32_t index) const
	{
		return span.inRing (index) ? ring.right ()[span.ringIndex (index, kRing)] : loop.right ()[index];
	}
	void expectLoop (const char* when)
	{
		for (std::int32_t k = 0; k < kRing; ++k)
		{
			if (expected[k] < 0)
				continue;
			ASSERT_EQ (loopFrame (k), expected[k]) << when << ", frame " << k << ", sample " << sample;
			ASSERT_EQ (rightFrame (k), -expected[k]) << when << ", frame " << k;
		}
	}
	bool copyDone () const
	{
		for (std::int32_t k = 0; k < kRing; ++k)
			if (span.inRing (k))
				return false;
		return true;
	}

private:
	StereoBuffer ring;
	StereoBuffer loop;
	CapturedSpan span;
	std::int32_t recordPos = 0;
	long sample = 0;
	std::vector<float> expected = std::vector<float> (kRing, -1.f);
};

struct Case
{
	std::int32_t count;
	std::int32_t block;
	std::int32_t captureAt; // sample of the block at which the capture happens
};

class CapturedSpanTest : public ::testing::TestWithParam<Case>
{};

TEST_P (CapturedSpanTest, ReadsWhatAnImmediateCopyWouldHoldAtEverySample)
{
	const Case c = GetParam ();
	ASSERT_TRUE (Recorder ().copyDone ());
	Recorder recorder;
	for (std::int32_t j = 0; j < 3 * kRing + 5; ++j)
		recorder.record ();
	for (std::int32_t block = 0; block < 4 * kRing; ++block)
	{
		// No spare frames: only what the recording forces is copied.
		recorder.blockStarts (c.block, 0);
		for (std::int32_t j = 0; j < c.block; ++j)
		{
			recorder.record ();
			if (block == 1 && j == c.captureAt)
				recorder.capture (c.count, c.block);
			recorder.expectLoop ("while recording");
			if (::testing::Test::HasFatalFailure ())
				return;
		}
	}
	// The ring has been overwritten several times since: everything was copied in time.
	EXPECT_TRUE (recorder.copyDone ());
	recorder.expectLoop ("at the end");
}

INSTANTIATE_TEST_SUITE_P (Spans, CapturedSpanTest,
                          ::testing::Values (Case {0, 16, 0}, Case {1, 1, 0}, Case {5, 7, 6}, Case {32, 16, 3},
                                             Case {62, 16, 15}, Case {63, 1, 0}, Case {63, 64, 0}, Case {63, 64, 63},
                                             Case {40, 200, 100}));

TEST (CapturedSpan, ANewCaptureFirstCopiesWhatTheOldOneHeldBeyondIt)
{
	Recorder recorder;
	for (std::int32_t j = 0; j < 2 * kRing; ++j)
		recorder.record ();
	recorder.capture (48, 1);
	recorder.record ();
	recorder.capture (16, 1);
	// Frames 16-47 keep the first capture; the recorder expects exactly that.
	for (std::int32_t j = 0; j < 3 * kRing; ++j)
	{
		recorder.blockStarts (1, 0);
		recorder.record ();
		recorder.expectLoop ("after the second capture");
	}
}

} // namespace
