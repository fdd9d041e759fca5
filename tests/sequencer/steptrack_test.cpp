/*
 * Tests StepTrack, a sixteen-step track whose process call posts each step whose start the play
 * position reaches into a FIFO, with the step's value and its sample offset within the block. Two
 * helpers run the track block by block and turn those offsets into absolute sample numbers.
 * Parameterized cases then check posting times across tempos and speeds, and relocation by play
 * and by setSpeed. Further tests cover the FIFO's capacity and overflow flag, tick reporting, and
 * the defaults and ranges of the step values.
 */
#include "sequencer/steptrack.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace bw3;

namespace {

using testing::ElementsAre;
using testing::Pair;

// Runs always advance in whole blocks, so a run may go up to kBlock − 1 samples past the length it
// was asked for.
constexpr int kBlock = 512;

// Absolute sample index at which each step was posted, consuming every block's FIFO.
std::vector<std::pair<int, long>> runAndCollect (StepTrack& track, long samples)
{
	std::vector<std::pair<int, long>> posted;
	// The FIFO is read after every process call because it only holds the current block's posts,
	// and each offset is relative to that block.
	for (long blockStart = 0; blockStart < samples; blockStart += kBlock)
	{
		track.process (kBlock);
		const StepFifoEntry* entries = track.getFifoStep ();
		for (int i = 0; i < track.getFifoCount (); ++i)
			posted.emplace_back (entries[i].stepIndex, blockStart + entries[i].sampleOffset);
	}
	return posted;
}

// Returns the first post of the step only, so a later post of the same step after a wrap is
// ignored; returns −1 if the step was never posted.
long sampleOfStep (const std::vector<std::pair<int, long>>& posted, int step)
{
	for (const auto& [index, sample] : posted)
		if (index == step)
			return sample;
	return -1;
}

struct TimingCase
{
	double samplesPerBeat;
	double speed;
	int step;
	long expectedSample; // first sample whose position reaches the step's start
};

std::ostream& operator<< (std::ostream& os, const TimingCase& c)
{
	return os << c.samplesPerBeat << " samples per beat, speed " << c.speed << ", step " << c.step;
}

class StepTrackTiming : public testing::TestWithParam<TimingCase>
{};

// The expected sample is the ceiling of step × 0.25 / speed × samplesPerBeat: for step 15 at speed
// 0.25 and 130 bpm, 15 beats × 20353.85 = 305307.69, so sample 305308.
TEST_P (StepTrackTiming, PostsStepAtFirstSampleReachingItsStart)
{
	const auto& c = GetParam ();
	StepTrack track;
	track.setSamplesPerBeat (c.samplesPerBeat);
	track.setSpeed (c.speed);
	track.play (0.0);
	// Running one block past the expected sample guarantees that the block containing it is
	// processed.
	const auto posted = runAndCollect (track, c.expectedSample + kBlock);
	EXPECT_EQ (sampleOfStep (posted, c.step), c.expectedSample);
}

// Step boundaries deliberately fall between samples, so the expectation does not hang on rounding.
INSTANTIATE_TEST_SUITE_P (TemposAndSpeeds, StepTrackTiming,
                          testing::Values (TimingCase {22050.0, 1.0, 0, 0},                     // 120 BPM at 44.1 kHz
                                           TimingCase {22050.0, 1.0, 1, 5513},                  // 5512.5
                                           TimingCase {22050.0, 1.0, 3, 16538},                 // 16537.5
                                           TimingCase {44100.0 * 60 / 130, 1.0, 1, 5089},       // 5088.46
                                           TimingCase {44100.0 * 60 / 130, 0.5, 1, 10177},      // 10176.92
                                           TimingCase {44100.0 * 60 / 130, 0.5, 5, 50885},      // 50884.62
                                           TimingCase {44100.0 * 60 / 130, 0.25, 1, 20354},     // 20353.85
                                           TimingCase {44100.0 * 60 / 130, 0.25, 15, 305308})); // 305307.69

struct SongCase
{
	double sampleRate;
	// The tempo in hundredths of a bpm (9370 is 93.7 bpm), which keeps the reference positions in
	// exact integer arithmetic.
	long long tempoHundredths;
};

// A song played from its start to beat 40000: every sixteenth is still posted on the first sample
// at or after its exact position, those on whole samples (every 937th at 93.7 bpm) included.
TEST (StepTrack, StepsHoursIntoTheSongLandOnTheirSamples)
{
	for (const SongCase c :
	     {SongCase {96000, 9370}, SongCase {44100, 12700}, SongCase {96000, 12800}, SongCase {48000, 17400}})
	{
		SCOPED_TRACE (testing::Message () << c.sampleRate << " Hz, " << c.tempoHundredths / 100.0 << " bpm");
		const auto rate = static_cast<long long> (c.sampleRate);
		// Sixteenth j falls on j × 15 × rate / tempo samples, in integers.
		const auto sampleOf = [&c, rate] (long long j) {
			const long long denominator = 4 * c.tempoHundredths;
			// Adding denominator − 1 before dividing rounds up to the first whole sample at or
			// after the exact position. At 96 kHz and 93.7 bpm, sixteenth 937 gives 937 ×
			// 576000000 / 37480 = 14400000 exactly, so rounding adds nothing.
			return (j * 6000 * rate + denominator - 1) / denominator;
		};
		StepTrack track;
		// The track gets the same tempo as a double, so its accumulated position, not the
		// reference, is what can drift over hours.
		track.setSamplesPerBeat (c.sampleRate * 6000 / static_cast<double> (c.tempoHundredths));
		track.play (0.0);
		long long sixteenth = 0;
		long long misplaced = 0;
		std::string first;
		// 40000 beats are 160000 sixteenths, plus one more bar.
		const long long lastSixteenth = 4 * 40000 + 16;
		for (long long blockStart = 0; blockStart < sampleOf (lastSixteenth); blockStart += kBlock)
		{
			track.process (kBlock);
			// The counter advances once per post, so the check also fails if any sixteenth is
			// skipped or posted twice, because every later comparison shifts.
			for (int i = 0; i < track.getFifoCount (); ++i, ++sixteenth)
			{
				const long long sample = blockStart + track.getFifoStep ()[i].sampleOffset;
				// The post-increment keeps counting every mismatch but describes only the first.
				if (sample != sampleOf (sixteenth) && misplaced++ == 0)
					first = std::to_string (sixteenth) + " at " + std::to_string (sample) + ", due at " +
					        std::to_string (sampleOf (sixteenth));
			}
		}
		EXPECT_EQ (misplaced, 0) << "first: sixteenth " << first;
	}
}

// Without a call to play the track starts at position 0, and the value set beforehand is carried
// in the entry.
TEST (StepTrack, FirstBlockAtTheBarPostsOnlyStepZeroAtSampleZero)
{
	StepTrack track;
	track.setStepValue (0, 0.75);
	track.process (kBlock);
	ASSERT_EQ (track.getFifoCount (), 1);
	const StepFifoEntry& entry = track.getFifoStep ()[0];
	EXPECT_EQ (entry.stepIndex, 0);
	EXPECT_EQ (entry.value, 0.75);
	EXPECT_EQ (entry.sampleOffset, 0);
}

TEST (StepTrack, WrapAtFourBeatsPostsStepZeroAtTheSameSample)
{
	StepTrack track;
	track.play (3.99); // 0.01 beat = 220.5 samples before the wrap
	track.process (kBlock);
	const StepFifoEntry* entries = track.getFifoStep ();
	ASSERT_EQ (track.getFifoCount (), 2);
	EXPECT_EQ (entries[0].stepIndex, 15);
	EXPECT_EQ (entries[0].sampleOffset, 0);
	EXPECT_EQ (entries[1].stepIndex, 0);
	// 220.5 samples rounds up to 221, the first sample at or after the wrap. Step 15 sits at
	// offset 0 because play posts the step it lands in (3.99 lies in step 15) on the block's first
	// sample.
	EXPECT_EQ (entries[1].sampleOffset, 221);
	// The current step is the next one to post, so it reads 1 once step 0 has been posted.
	EXPECT_EQ (track.getCurrentStep (), 1);
	// The position wraps by subtracting 4 beats: 3.99 + 0.0232 − 4 ≈ 0.0132.
	EXPECT_NEAR (track.getPosition (), 3.99 + kBlock / 22050.0 - 4.0, 1e-9);
}

TEST (StepTrack, TickMarksSixteenthNotesInUnscaledTime)
{
	StepTrack track;
	track.setSpeed (0.25); // steps last a quarter note, ticks still come every sixteenth
	track.play (0.0);
	std::vector<int> tickBlocks;
	// 22 blocks cover samples 0 to 11263. Block 10 spans 5120–5631 and block 21 spans 10752–11263,
	// and block 0 reports no tick.
	for (int block = 0; block < 22; ++block)
	{
		track.process (kBlock);
		if (track.hasTick ())
			tickBlocks.push_back (block);
	}
	// Ticks at sample 5513 and about 11025.
	EXPECT_THAT (tickBlocks, ElementsAre (10, 21));
}

struct PlayCase
{
	double speed;
	double beat;
	double expectedPosition;
	int expectedStep;
};

std::ostream& operator<< (std::ostream& os, const PlayCase& c)
{
	return os << "beat " << c.beat << " at speed " << c.speed;
}

class StepTrackPlay : public testing::TestWithParam<PlayCase>
{};

TEST_P (StepTrackPlay, RelocatesToHostPositionAndPostsCurrentStepNext)
{
	const auto& c = GetParam ();
	StepTrack track;
	track.setSpeed (c.speed);
	track.play (c.beat);
	EXPECT_NEAR (track.getPosition (), c.expectedPosition, 1e-12);
	EXPECT_EQ (track.getCurrentStep (), c.expectedStep);

	// One sample is enough, because the step found by play is posted on the first sample.
	track.process (1);
	ASSERT_EQ (track.getFifoCount (), 1);
	EXPECT_EQ (track.getFifoStep ()[0].stepIndex, c.expectedStep);
}

// The position is beat × speed wrapped into [0, 4), and the step is that position divided by 0.25,
// rounded down. For example, beat 5.3 at speed 0.5 gives 2.65 and step 10.
INSTANTIATE_TEST_SUITE_P (Positions, StepTrackPlay,
                          testing::Values (PlayCase {1.0, 5.3, 1.3, 5}, PlayCase {0.5, 5.3, 2.65, 10},
                                           PlayCase {0.25, 5.3, 1.325, 5}, PlayCase {1.0, 16.0, 0.0, 0},
                                           // Pre-roll: beat −1 is the last beat of the cycle.
                                           PlayCase {1.0, -1.0, 3.0, 12}, PlayCase {0.5, -1.0, 3.5, 14}));

TEST (StepTrack, SpeedChangeRelocatesFromBasePositionAndDropsPendingSteps)
{
	StepTrack track;
	track.play (3.0);
	track.process (1); // posts step 12
	ASSERT_EQ (track.getFifoCount (), 1);
	// Setting the base position back to beat 3 makes the relocation below come out as 3 × 0.5 =
	// 1.5 beats, which is step 6.
	track.play (3.0);

	track.setSpeed (0.5);
	EXPECT_DOUBLE_EQ (track.getPosition (), 1.5);
	EXPECT_EQ (track.getCurrentStep (), 6);
	EXPECT_EQ (track.getFifoCount (), 0);
	EXPECT_EQ (track.getSpeed (), 0.5);
}

TEST (StepTrack, SameSpeedChangesNothing)
{
	StepTrack track;
	track.play (3.1);
	track.process (1);
	const double position = track.getPosition ();

	track.setSpeed (1.0);
	EXPECT_EQ (track.getPosition (), position);
	// Step 12 was already posted by process, so the next step stays 13 when the speed is
	// unchanged.
	EXPECT_EQ (track.getCurrentStep (), 13);
	EXPECT_EQ (track.getFifoCount (), 1);
}

TEST (StepTrack, NegativeSpeedNeverIndexesOutsideTheSteps)
{
	StepTrack track;
	track.play (2.0);
	track.setSpeed (-1.0);
	EXPECT_EQ (track.getCurrentStep (), 0);
	track.process (kBlock);
	EXPECT_EQ (track.getFifoCount (), 0);
}

TEST (StepTrack, FifoHoldsAtMost254StepsThenRecordsOverflow)
{
	StepTrack track;
	Step* step = track.getStep (3);
	for (int i = 0; i < 254; ++i)
	{
		step->value = i / 254.0;
		step->sampleOffset = i;
		// Each post fills the next slot of the 254-entry FIFO, taking the step's index, value and
		// offset at that moment.
		ASSERT_TRUE (track.addStepMsg (step)) << "post " << i;
	}
	EXPECT_FALSE (track.hasFifoOverflow ());

	EXPECT_FALSE (track.addStepMsg (step));
	EXPECT_TRUE (track.hasFifoOverflow ());
	EXPECT_EQ (track.getFifoCount (), 254);

	// Room again, but the block has already lost a step.
	track.consumeFifoStep ();
	// Once the overflow flag is set, posting keeps failing even after a consume, until
	// resetStepFifo clears the flag.
	EXPECT_FALSE (track.addStepMsg (step));
	EXPECT_EQ (track.getFifoCount (), 254);

	// Entry 252 still holds the values the step had at post 252, so a post copies the step rather
	// than keeping the pointer to it.
	const StepFifoEntry& last = track.getFifoStep ()[252];
	EXPECT_EQ (last.stepIndex, 3);
	EXPECT_EQ (last.sampleOffset, 252);
	EXPECT_DOUBLE_EQ (last.value, 252 / 254.0);

	track.resetStepFifo ();
	EXPECT_EQ (track.getFifoCount (), 0);
	EXPECT_FALSE (track.hasFifoOverflow ());
	EXPECT_EQ (track.getFifoStep ()[0].stepIndex, 0);
	EXPECT_TRUE (track.addStepMsg (step));
}

TEST (StepTrack, NullStepIsNotPosted)
{
	StepTrack track;
	EXPECT_FALSE (track.addStepMsg (nullptr));
	EXPECT_EQ (track.getFifoCount (), 0);
}

TEST (StepTrack, UnconsumedFifoHoldsOnlyTheCurrentBlock)
{
	// A slot that is neither playing nor shown: nobody takes its steps.
	StepTrack track;
	track.setSamplesPerBeat (100.0); // a step every 25 samples
	for (int block = 0; block < 100; ++block)
		track.process (kBlock);
	// At 25 samples a step, 100 blocks would post about 2048 steps, far past 254. No overflow
	// means each process call starts from an empty FIFO, which then holds at most 512 / 25 + 1 =
	// 21 entries.
	EXPECT_FALSE (track.hasFifoOverflow ());
	ASSERT_GT (track.getFifoCount (), 0);
	ASSERT_LE (track.getFifoCount (), kBlock / 25 + 1);
	EXPECT_LT (track.getFifoStep ()[0].sampleOffset, 25);
}

TEST (StepTrack, ConstructedWithDefaults)
{
	const StepTrack track;
	for (int i = 0; i < StepTrack::stepCount; ++i)
	{
		const Step* step = track.getStep (i);
		ASSERT_NE (step, nullptr);
		EXPECT_EQ (step->index, i);
		EXPECT_EQ (step->start, i * 0.25);
		EXPECT_EQ (step->value, 0.5);
		EXPECT_EQ (step->defaultValue, 0.5);
	}
	EXPECT_FALSE (track.isActive ());
	EXPECT_TRUE (track.isEmpty ());
	EXPECT_FALSE (track.getIgnoreNextChange ());
	EXPECT_EQ (track.getSpeed (), 1.0);
	// The track's own default is 0.0, while each step starts at 0.5.
	EXPECT_EQ (track.getDefaultValue (), 0.0);
	EXPECT_EQ (track.getFifoCount (), 0);
}

TEST (StepTrack, OutOfRangeStepIndexesAreIgnored)
{
	StepTrack track;
	for (const int i : {-1, 16, 1000})
	{
		EXPECT_EQ (track.getStep (i), nullptr) << i;
		// Setting an out-of-range index must be a no-op, which the loop below checks on every
		// step.
		track.setStepValue (i, 0.9);
	}
	for (int i = 0; i < StepTrack::stepCount; ++i)
		EXPECT_EQ (track.getStep (i)->value, 0.5);
}

TEST (StepTrack, DefaultValueSetsValuesOnlyWhenAsked)
{
	StepTrack track;
	track.setAllStepValue (0.2);
	// With false only the defaults change; with true each step's value is overwritten as well.
	track.setAllDefaultValue (0.9, false);
	EXPECT_EQ (track.getStep (7)->value, 0.2);
	EXPECT_EQ (track.getStep (7)->defaultValue, 0.9);
	EXPECT_EQ (track.getDefaultValue (), 0.9);

	track.setAllDefaultValue (0.1, true);
	EXPECT_EQ (track.getStep (7)->value, 0.1);
}

} // namespace
