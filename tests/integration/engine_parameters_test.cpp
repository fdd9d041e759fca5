// Parameter changes as the loop engine applies them: slot order, deferred changes, automation
// override and recall, sequencer-driven pitch, and 32- against 64-bit processing.

#include "enginefixture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

using namespace Steinberg::Vst;
using namespace bw3;
using bw3test::EngineTest;
using bw3test::kBar;
using bw3test::kBeat;
using bw3test::kSwitchAt;

// Every test starts from an engine begun with the default options and a playing transport;
// trackActive and slotOn read their answers back from a fresh processor state on each call.
class EngineParameters : public EngineTest
{
protected:
	void SetUp () override
	{
		EngineTest::SetUp ();
		startEngine ();
		transport ().setPlaying (true);
	}

	// The processor's state stream: slot i's "on" float and each track's 16-bit active flag.
	bw3host::Bytes state ()
	{
		bw3host::Bytes bytes;
		EXPECT_TRUE (instance->getProcessorState (bytes));
		return bytes;
	}
	bool trackActive (int slot, int track)
	{
		const bw3host::Bytes bytes = state ();
		// For slot 0, track 1 the flag sits at 152 + 4 + 140 + 2 = 298. A stream too short to hold
		// both bytes counts as inactive, and either byte being nonzero counts as active.
		const size_t offset = 152 + 564 * slot + 4 + 140 * track + 2;
		return bytes.size () > offset + 1 && (bytes[offset] | bytes[offset + 1]) != 0;
	}
	bool slotOn (int slot)
	{
		const bw3host::Bytes bytes = state ();
		float on = 0;
		// Slot 2's float starts at byte 8 + 72 = 80; any nonzero value counts as on.
		std::memcpy (&on, bytes.data () + 8 + 36 * slot, sizeof (on));
		return on != 0;
	}
};

// Each point lands at its own sample; after the block the slot is as the last point left it.
TEST_F (EngineParameters, TheLastPointOfAQueueLeavesTheSlotAsItSays)
{
	struct Case
	{
		double points[3];
		bool on;
	};
	// The third case shows that a last point of 0.4 leaves the slot off, even after two points of
	// 1.
	for (const Case c : {Case {{1, 0, 1}, true}, Case {{0, 1, 0}, false}, Case {{1, 1, 0.4}, false}})
	{
		restart ();
		// Three points for slot index 2's on parameter, at offsets 0, 100 and 200 of the one
		// 512-sample block.
		for (int i = 0; i < 3; ++i)
			instance->inputChanges ().add (kLoopOn + 2, i * 100, c.points[i]);
		run (512);
		EXPECT_EQ (slotOn (2), c.on) << c.points[0] << c.points[1] << c.points[2];
	}
}

TEST_F (EngineParameters, SwitchingTheCurrentSlotOffLeavesTheLatestSlotPlayingUntilItGoesOff)
{
	runTo (kSwitchAt);
	switchLoop (1, true); // "1/4 "
	const int64_t capture = nextMultiple (kSwitchAt, kBeat);
	runTo (capture + 5000);
	switchLoop (3, true); // "1/16 ": 5512.5 samples
	const int64_t change = nextMultiple (capture + 5000, kBeat);
	runTo (change + 3000);
	switchLoop (1, false); // not the playing slot: nothing changes
	runTo (change + 30000);
	switchLoop (3, false); // the last slot: looping ends at the next beat
	const int64_t stop = nextMultiple (change + 30000, kBeat);
	runTo (stop + 10000);

	// change − capture is a whole number of beats when the grid runs straight, and 22050 is
	// exactly four times 5512.5, so the phase works out to 0 here.
	const double position = std::fmod (static_cast<double> (change - capture), 5512.5);
	// The sixteenth loop reads from the beat captured for the quarter slot, which starts one beat
	// before the capture.
	EXPECT_TRUE (playsLoop ({change, capture - kBeat, position, 5512.5}, stop - change));
	// Once the last slot is off and the fade after the next beat is over, the input passes through
	// untouched.
	EXPECT_TRUE (passesThrough (stop + fadeLength (), processed ()));
}

TEST_F (EngineParameters, LastSlotOffAndAnotherOnWithinTheBeatReplacesWithoutACapture)
{
	runTo (kSwitchAt);
	switchLoop (0, true);
	const int64_t capture = nextMultiple (kSwitchAt, kBeat);
	const int64_t swap = capture + 30000;
	runTo (swap);
	switchLoop (0, false);
	switchLoop (1, true);
	const int64_t beat = nextMultiple (swap, kBeat);
	run (kBar + kBeat);

	// Until the next beat, the bar loop keeps playing from where it was at the swap.
	EXPECT_TRUE (playsLoop ({swap, capture - kBar, static_cast<double> (swap - capture), kBar}, beat - swap));
	// Using the same base as the bar shows that the quarter slot replays the recorded bar rather
	// than a new capture. Both samples sit on beats, so (beat − capture) % kBeat is 0.
	EXPECT_TRUE (playsLoop ({beat, capture - kBar, static_cast<double> ((beat - capture) % kBeat), kBeat}, kBar));
}

TEST_F (EngineParameters, LastSlotOffWhileStoppedEndsLoopingAtOnce)
{
	runTo (kSwitchAt);
	switchLoop (0, true);
	runTo (kSwitchAt + kBar);
	// With the transport stopped, switching the last slot off must end looping at once instead of
	// waiting for a beat that never comes.
	transport ().setPlaying (false);
	run (2048);
	switchLoop (0, false);
	run (512);
	transport ().setPlaying (true);
	const int64_t restart = processed ();
	run (kBar);
	EXPECT_TRUE (passesThrough (restart, processed ()));
}

TEST_F (EngineParameters, ManualChangesSwitchAutomationOffAndRecallSwitchesItBackOn)
{
	setStep (0, kDryWetTrack, 3, 0.3);
	run (512);
	ASSERT_TRUE (trackActive (0, kDryWetTrack));
	// Only a value that differs from the current one counts as a manual change.
	setParam (kLoopDryWet, 1.0); // the value it already has: nothing changes
	run (512);
	EXPECT_TRUE (trackActive (0, kDryWetTrack));
	setParam (kLoopDryWet, 0.9);
	run (512);
	EXPECT_FALSE (trackActive (0, kDryWetTrack));
	setParam (kRecall, 1.0); // "OFF"
	run (512);
	EXPECT_FALSE (trackActive (0, kDryWetTrack));
	setParam (kRecall, 0.0); // "ON"
	run (512);
	EXPECT_TRUE (trackActive (0, kDryWetTrack));
	// Recall turns back on only the tracks that hold steps; kParamTrack was never edited.
	EXPECT_FALSE (trackActive (0, kParamTrack)) << "a recall leaves empty tracks off";

	setStep (0, kLoopSizeTrack, 0, 0.5);
	// 0.0 is entry 0 of the 12-entry list, the length the slot already has.
	setParam (kLoopSize, 0.0); // the same length: automation stays
	run (512);
	EXPECT_TRUE (trackActive (0, kLoopSizeTrack));
	// listValue (1, 12) is 1/11, a different length, so the manual change switches the track off.
	setParam (kLoopSize, listValue (1, 12));
	run (512);
	EXPECT_FALSE (trackActive (0, kLoopSizeTrack));
}

TEST_F (EngineParameters, TheFirstChangeAfterARestoreLeavesTheRestoredAutomationOn)
{
	setStep (0, kLoopSizeTrack, 0, 0.5);
	run (512);
	const bw3host::Bytes saved = state ();
	// Restoring the processor's own state leaves the tracks active; the steps below show that the
	// first real change after it is absorbed.
	ASSERT_TRUE (instance->setProcessorState (saved));
	run (512);
	ASSERT_TRUE (trackActive (0, kLoopSizeTrack));

	setParam (kLoopSize, 0.0); // equal to the restored value: nothing at all
	run (512);
	setParam (kLoopSize, listValue (2, 12)); // first real change: only clears the guard
	run (512);
	EXPECT_TRUE (trackActive (0, kLoopSizeTrack));
	setParam (kLoopSize, listValue (3, 12));
	run (512);
	EXPECT_FALSE (trackActive (0, kLoopSizeTrack));
}

TEST_F (EngineParameters, SequencedDryWetChangesAtEachStepsSample)
{
	// Dry/wet steps alternate 0 and 1 over the Phaser at 0 (the loop × 0.67): the output names the
	// value in force. A sixteenth is 5,512.5 samples at 120 bpm and 44.1 kHz.
	input = bw3test::constantInput;
	restart ();
	transport ().setPlaying (true);
	setEffect (0, 4, 0.0);
	for (int step = 0; step < 16; ++step)
		setStep (0, kDryWetTrack, step, step % 2);
	runTo (kSwitchAt);
	switchLoop (0, true);
	run (2 * kBar);
	const int64_t capture = nextMultiple (kSwitchAt, kBeat);
	const int64_t firstBar = nextMultiple (capture, kBar);
	for (int step = 0; step < 16; ++step)
	{
		SCOPED_TRACE (step);
		// A sixteenth is 5512.5 samples, so step 1 starts at ceil (firstBar + 5512.5) = firstBar +
		// 5513.
		const auto start = static_cast<int64_t> (std::ceil (firstBar + step * kBar / 16.0));
		// Even steps hold dry/wet 0 (the input, 1.0); odd steps hold 1 (the Phaser output, 0.67).
		const float before = step % 2 ? 1.f : 0.67f;
		const float after = step % 2 ? 0.67f : 1.f;
		// The slot's one-beat loop wraps with every fourth step: a crossfade.
		const int64_t settled = step % 4 == 0 ? fadeLength () : 1;
		// Two samples early keeps the check clear of the step's own sample.
		EXPECT_EQ (outLeft[start - 2], before);
		EXPECT_EQ (outLeft[start + settled], after);
		EXPECT_EQ (outLeft[start + 5000], after);
	}
}

struct PitchCase
{
	double rate;
	bool restartsOnTheBar;
};

TEST_F (EngineParameters, PitchSequencerRestartsOnTheBarOnlyForRatesThatDoNotDivideIt)
{
	for (const PitchCase c :
	     {PitchCase {1.5, true}, PitchCase {0.5, false}, PitchCase {1.0, false}, PitchCase {2.0, false}})
	{
		SCOPED_TRACE (c.rate);
		restart ();
		transport ().setPlaying (true);
		// The rate maps onto the value by log2: 2 gives 1.0, 0.5 gives 0.0, 1 gives 0.5, and 1.5
		// gives about 0.79.
		const float value = static_cast<float> (0.5 + std::log2 (c.rate) / 2);
		setTrack (0, kPitchTrack, value);
		runTo (kSwitchAt);
		switchLoop (0, true);
		run (2 * kBar + kBeat);
		const int64_t capture = nextMultiple (kSwitchAt, kBeat);
		// Computed from the float value that was sent, so the expected rate carries the same
		// single-precision rounding rather than using c.rate.
		const double rate = std::exp2f ((value - 0.5f) * 2.f);
		if (c.restartsOnTheBar)
		{
			// capture + 1 selects the first bar line strictly after the capture.
			const int64_t bar = nextMultiple (capture + 1, kBar);
			EXPECT_TRUE (playsLoop ({bar, capture - kBar, 0, kBar, rate}, 20000));
		}
		else
			EXPECT_TRUE (playsLoop ({capture, capture - kBar, 0, kBar, rate}, 2 * kBar));
	}
}

TEST_F (EngineParameters, SinglePrecisionAndDoublePrecisionSoundTheSame)
{
	const auto signal = [] (int64_t n) {
		// A smooth, deterministic signal; the right channel is −0.5 times the left so that the two
		// channels differ.
		const auto value = static_cast<float> (0.5 * std::sin (n * 0.003) + 0.2 * std::sin (n * 0.031));
		return bw3test::Frame {value, -0.5f * value};
	};
	for (int effect = 0; effect < 6; ++effect)
	{
		SCOPED_TRACE (effect);
		std::vector<float> results[2];
		for (const bool doublePrecision : {false, true})
		{
			bw3test::EngineOptions engineOptions;
			engineOptions.doublePrecision = doublePrecision;
			restart (engineOptions);
			input = signal;
			transport ().setPlaying (true);
			setEffect (0, effect, 0.6);
			setParam (kLoopDryWet, 0.8);
			runTo (kSwitchAt);
			switchLoop (0, true);
			run (kBar + kBeat);
			// results[0] holds the single-precision run and results[1] the double-precision run;
			// both runs are the same length.
			results[doublePrecision] = outLeft;
		}
		double worst = 0;
		for (size_t i = 0; i < results[0].size (); ++i)
			worst = std::max (worst, static_cast<double> (std::fabs (results[0][i] - results[1][i])));
		EXPECT_LT (worst, 1e-6);
	}
}

} // namespace
