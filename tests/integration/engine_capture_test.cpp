// Capture and playback of the loop engine on a counter input: which input sample plays when.

#include "enginefixture.h"

#include <cmath>

namespace {

using namespace Steinberg::Vst;
using namespace bw3;
using bw3test::EngineTest;
using bw3test::kBar;
using bw3test::kBeat;
using bw3test::kSwitchAt;

// The fixture starts the engine with the transport playing, and switchOnAt sets a slot's size
// entry, runs to kSwitchAt and switches that slot on. Each test then runs on and checks, with
// passesThrough and playsLoop, which input sample each output sample carries. Sizes of a beat or
// longer wait for the next beat and crossfade in from the live input. Shorter sizes start at once.
// Further tests cover reslicing by a second slot, reverse, pitch with free pitch on and off, and a
// very short loop at a fast tempo.
class EngineCapture : public EngineTest
{
protected:
	void SetUp () override
	{
		EngineTest::SetUp ();
		startEngine ();
		transport ().setPlaying (true);
	}

	// Slot `slot` with size entry `sizeIndex` switched on at kSwitchAt.
	void switchOnAt (int slot, int sizeIndex)
	{
		// The size is set before the run so the slot already has it when the switch arrives at
		// kSwitchAt.
		setLoopSize (slot, sizeIndex);
		runTo (kSwitchAt);
		switchLoop (slot, true);
	}
};

TEST_F (EngineCapture, OneBarWaitsForTheBeatThenRepeatsTheLastBarFadingInFromTheInput)
{
	// Size entry 0 is "1 bar".
	switchOnAt (0, 0);
	run (2 * kBar + kBeat + 10000);
	const int64_t beat = nextMultiple (kSwitchAt, kBeat);
	// The wait for the capture is shorter than one beat.
	EXPECT_LT (beat - kSwitchAt, kBeat);

	EXPECT_TRUE (passesThrough (0, beat));
	double worst = 0;
	for (int64_t k = 0; k < fadeLength (); ++k)
	{
		// The input fades out and the bar-old sample fades in on a square-root curve. At k =
		// fadeLength / 4 the gain is 0.5, an equal mix of both.
		const double gain = std::sqrt (static_cast<double> (k) / fadeLength ());
		const double expected = input (beat + k).left * (1 - gain) + input (beat + k - kBar).left * gain;
		worst = std::max (worst, std::fabs (outLeft[beat + k] - expected));
	}
	// The tolerance of 0.05 leaves room for a fade curve that differs slightly from the square
	// root.
	EXPECT_LT (worst, 0.05) << "crossfade from the live input";
	EXPECT_TRUE (playsLoop ({beat, beat - kBar, 0, kBar}, 2 * kBar + 10000));
}

struct StartCase
{
	const char* name;
	int sizeIndex;
	double length;
	bool atOnce;
};

// Each parameter's name becomes the test-name suffix.
std::string caseName (const ::testing::TestParamInfo<StartCase>& testCase) { return testCase.param.name; }

class EngineStart
: public EngineCapture
, public ::testing::WithParamInterface<StartCase>
{};

TEST_P (EngineStart, WaitsForTheBeatOnlyWhenTheLoopIsABeatOrLonger)
{
	const StartCase& c = GetParam ();
	switchOnAt (0, c.sizeIndex);
	run (3 * kBar);
	if (c.atOnce)
	{
		// Plays from the position inside the current cycle: live until the first wrap.
		EXPECT_TRUE (passesThrough (0, kSwitchAt + 1));
		EXPECT_TRUE (playsLoop (startedAtOnce (kSwitchAt, c.length), 2 * kBar));
	}
	else
	{
		const int64_t beat = nextMultiple (kSwitchAt, kBeat);
		EXPECT_TRUE (passesThrough (0, beat));
		// At least one beat is captured. For "Half", 2 beats are captured and played; for
		// "Quarter", one beat.
		const auto captured = static_cast<int64_t> (std::max (c.length, static_cast<double> (kBeat)));
		EXPECT_TRUE (playsLoop ({beat, beat - captured, 0, c.length}, 2 * kBar));
	}
}

// Entries 1 and 3 wait for the beat. Entries 4, 5 and 9 are shorter than a beat and start at once.
INSTANTIATE_TEST_SUITE_P (Sizes, EngineStart,
                          ::testing::Values (StartCase {"Half", 1, 2.0 * kBeat, false},
                                             StartCase {"Quarter", 3, kBeat, false},
                                             StartCase {"QuarterTriplet", 4, 2.0 * kBeat / 3, true},
                                             StartCase {"Eighth", 5, 0.5 * kBeat, true},
                                             StartCase {"ThirtySecond", 9, 0.125 * kBeat, true}),
                          caseName);

TEST_F (EngineCapture, SecondSlotReslicesTheCapturedAudioAtTheNextBeat)
{
	switchOnAt (0, 0);
	const int64_t capture = nextMultiple (kSwitchAt, kBeat);
	// The second switch lands 30208 samples after the capture, between two beats.
	const int64_t second = capture + 30208;
	runTo (second);
	switchLoop (1, true); // "1/4 "
	run (2 * kBar);
	const int64_t beat = nextMultiple (second, kBeat);

	EXPECT_TRUE (playsLoop ({capture, capture - kBar, 0, kBar}, second - capture));
	// Until the next beat, the one-bar loop goes on from the position it has reached, second −
	// capture.
	EXPECT_TRUE (playsLoop ({second, capture - kBar, static_cast<double> (second - capture), kBar}, beat - second));
	// No new capture: the first quarter of the captured bar, aligned to the bar position.
	EXPECT_TRUE (playsLoop ({beat, capture - kBar, static_cast<double> ((beat - capture) % kBeat), kBeat}, kBar));
}

TEST_F (EngineCapture, ReversePlaybackReadsIndexZeroThenCountsDownFromTheEnd)
{
	setParam (kLoopReverse, 1.0);
	switchOnAt (0, 0);
	run (2 * kBar);
	const int64_t beat = nextMultiple (kSwitchAt, kBeat);
	// The last field asks playsLoop to read the loop backwards.
	EXPECT_TRUE (playsLoop ({beat, beat - kBar, 0, kBar, 1.0, true}, kBar + 20000));
	// After the wrap fade: index playLength − 2 − n at beat + 1 + n.
	EXPECT_EQ (bw3test::inputIndexOf (outLeft[beat + 1000]), beat - kBar + kBar - 2 - 999);
}

struct PitchCase
{
	double freePitch;
	double expectedRate;
};

TEST_F (EngineCapture, DoublePitchPlaysAtRateOneWhenFreePitchIsOff)
{
	// With free pitch on, a pitch of 1.0 doubles the rate. With it off, the rate stays 1.
	for (const PitchCase c : {PitchCase {1.0, 2.0}, PitchCase {0.0, 1.0}})
	{
		SCOPED_TRACE (c.freePitch);
		restart ();
		transport ().setPlaying (true);
		setParam (kLoopPitch, 1.0);
		setParam (kLoopFreePitch, c.freePitch);
		switchOnAt (0, 0);
		run (2 * kBar);
		const int64_t beat = nextMultiple (kSwitchAt, kBeat);
		EXPECT_TRUE (playsLoop ({beat, beat - kBar, 0, kBar, c.expectedRate}, kBar));
	}
}

TEST_F (EngineCapture, OneSixtyFourthAtThreeHundredBpmIsDoubledToCoverTheWrapFade)
{
	// At 300 bpm a loop this short is shorter than the wrap fade.
	transport ().setTempo (300);
	switchOnAt (0, 11); // "1/128 ": 275.625 samples at 300 bpm
	run (20000);
	// The loop plays 551.25 samples, twice the 275.625 of "1/128 ", and starts at once.
	EXPECT_TRUE (playsLoop (startedAtOnce (kSwitchAt, 551.25), 20000));
}

} // namespace
