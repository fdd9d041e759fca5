// The six loop effects on a known input: a one-bar loop of slot 1 at 120 bpm and 44.1 kHz, fully wet.

#include "enginefixture.h"

#include "dsp/chighlifefilter.h"
#include "dsp/cparamsmooth.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace Steinberg::Vst;
using namespace bw3;
using bw3test::EngineTest;
using bw3test::inputIndexOf;
using bw3test::kBar;
using bw3test::kBeat;
using bw3test::kSwitchAt;

enum Effect
{
	kGate,
	kBitReducer,
	kAutopan,
	kHipass,
	kPhaser,
	kTimeExpand
};

class EngineEffect : public EngineTest
{
protected:
	// Slot 1 ("1 bar") with the effect on, captured at the first beat after kSwitchAt and played
	// for `length` samples; returns that beat.
	int64_t loopWithEffect (Effect effect, double x, int64_t length, const bw3test::EngineOptions& engineOptions = {})
	{
		restart (engineOptions);
		transport ().setPlaying (true);
		setEffect (0, effect, x);
		runTo (kSwitchAt);
		switchLoop (0, true);
		run (kBeat + length);
		return nextMultiple (kSwitchAt, kBeat);
	}
	void SetUp () override { EngineTest::SetUp (); }
};

TEST_F (EngineEffect, GateStaysOpenUntilTheLastBeatsFractionThenDecaysToSilenceIn10Ms)
{
	input = bw3test::constantInput;
	// One bar: open time w × beat + (bar − beat) with w = x, at least 0.1; then 1 − √(k / 441).
	for (const float x : {0.5f, 0.f, 0.05f, 0.3f, 1.f})
	{
		SCOPED_TRACE (x);
		const int64_t beat = loopWithEffect (kGate, x, kBar + 10000);
		const double openTime = std::max (x, 0.1f) * static_cast<double> (kBeat) + (kBar - kBeat);
		for (int64_t pos = fadeLength (); pos < kBar; ++pos)
		{
			double gain = 1;
			if (!(openTime > pos))
			{
				const auto k = static_cast<int64_t> (pos - openTime);
				gain = k < 441 ? 1 - std::sqrt (static_cast<double> (k) / 441) : 0;
			}
			ASSERT_NEAR (outLeft[beat + pos], gain, 1e-6) << pos;
		}
	}
	// The numbers for x = 0.5.
	const int64_t beat = loopWithEffect (kGate, 0.5, kBar);
	EXPECT_EQ (outLeft[beat + 77175], 1.f);
	EXPECT_LT (outLeft[beat + 77176], 1.f);
	EXPECT_GT (outLeft[beat + 77615], 0.f);
	EXPECT_EQ (outLeft[beat + 77616], 0.f);
}

TEST_F (EngineEffect, BitReducerHoldsEachValueForStepPositionsOneHoldBehind)
{
	struct Case
	{
		double x;
		int64_t step;
	};
	for (const Case c : {Case {0.0, 1}, Case {0.5, 11}, Case {1.0, 21}})
	{
		SCOPED_TRACE (c.x);
		const int64_t beat = loopWithEffect (kBitReducer, c.x, 20000);
		const int64_t base = beat - kBar;
		for (int64_t pos = fadeLength () + 1; pos < 19000; ++pos)
			ASSERT_EQ (inputIndexOf (outLeft[beat + pos]), base + (pos - 1) / c.step * c.step) << pos;
	}
}

TEST_F (EngineEffect, AutopanSwitchesSidesEveryBeatAtAQuarterAndLeavesMonoAlone)
{
	input = bw3test::constantInput;
	const int64_t beat = loopWithEffect (kAutopan, 0.25, 4 * kBeat + 1000);
	for (int64_t i = 0; i < 4; ++i)
	{
		SCOPED_TRACE (i);
		// Each switch is a 20 ms linear fade; mid-beat the sound sits on one side.
		const int64_t middle = beat + i * kBeat + kBeat / 2;
		const float loud = i % 2 == 0 ? outLeft[middle] : outRight[middle];
		const float quiet = i % 2 == 0 ? outRight[middle] : outLeft[middle];
		EXPECT_NEAR (loud, 1.f, 1e-5);
		EXPECT_NEAR (quiet, 0.f, 1e-5);
		// At the switch the sound starts from the other side.
		EXPECT_NEAR (i % 2 == 0 ? outRight[beat + i * kBeat + 1] : outLeft[beat + i * kBeat + 1], 1.f, 0.01);
	}

	bw3test::EngineOptions mono;
	mono.mono = true;
	const int64_t monoBeat = loopWithEffect (kAutopan, 0.25, 4 * kBeat, mono);
	EXPECT_TRUE (
	    std::all_of (outLeft.begin (), outLeft.begin () + monoBeat + 4 * kBeat - 1, [] (float v) { return v == 1.f; }));
}

TEST_F (EngineEffect, HipassRunsTheLadderFilterTowardsItsSmoothedTargets)
{
	input = bw3test::constantInput;
	struct Case
	{
		float x;
		float cutoff;
		float resonance;
	};
	// Cutoff target (0.75x limited to 0.1…1)², resonance 8x² + 0.25 below x = 0.25, else 0.75(1 − x).
	for (const Case c : {Case {0.2f, 0.0225f, 0.57f}, Case {0.1f, 0.01f, 0.33f}, Case {0.8f, 0.36f, 0.15f}})
	{
		SCOPED_TRACE (c.x);
		const int64_t beat = loopWithEffect (kHipass, c.x, 30000);
		CParamSmooth cutoff (60.f, 44100.f);
		CParamSmooth resonance (80.f, 44100.f);
		CHighLifeFilter filter;
		double worst = 0;
		for (int64_t pos = 0; pos < 20000; ++pos)
		{
			const float expected = filter.work (1.f, cutoff.process (c.cutoff),
			                                    std::clamp (resonance.process (c.resonance), 0.1f, 1.f), 2);
			if (pos >= fadeLength ())
				worst = std::max (worst, std::fabs (static_cast<double> (outLeft[beat + pos]) - expected));
		}
		// Only the filter's noise term differs.
		EXPECT_LT (worst, 1e-3);
		EXPECT_LT (std::fabs (outLeft[beat + 19999]), 0.05) << "a constant is blocked";
	}
}

TEST_F (EngineEffect, PhaserAtZeroIsTheLoopTimesPointSixSeven)
{
	const int64_t beat = loopWithEffect (kPhaser, 0.0, 20000);
	for (int64_t pos = fadeLength (); pos < 19000; ++pos)
	{
		const bw3test::Frame loop = input (beat - kBar + pos);
		ASSERT_EQ (outLeft[beat + pos], loop.left * 0.67f) << pos;
		ASSERT_EQ (outRight[beat + pos], loop.right * 0.67f) << pos;
	}
	// Any other amount really phases.
	const int64_t phased = loopWithEffect (kPhaser, 0.7, 20000);
	EXPECT_NE (outLeft[phased + 10000], input (phased - kBar + 10000).left * 0.67f);
}

TEST_F (EngineEffect, TimeExpandPlaysGrainsOfAThousandSteppingBackFiveHundred)
{
	const int64_t beat = loopWithEffect (kTimeExpand, 0.5, 7000);
	const int64_t base = beat - kBar;
	for (int64_t grain = 0; grain < 6; ++grain)
	{
		SCOPED_TRACE (grain);
		// Grain m reads position k − 500m at loop sample k; full level between the 50-count fades.
		for (int64_t k = std::max<int64_t> (1000 * grain + 50, fadeLength ()); k <= 1000 * grain + 950; ++k)
			ASSERT_EQ (inputIndexOf (outLeft[beat + k]), base + k - 500 * grain) << k;
		if (grain > 0)
		{
			EXPECT_EQ (outLeft[beat + 1000 * grain], 0.f) << "a grain fades in from silence";
		}
	}
	// The first grain ends reading 998 at env 0.04; the second starts at 499, env 0.02.
	EXPECT_NEAR (outLeft[beat + 998], input (base + 998).left * 0.04, 0.01);
	EXPECT_NEAR (outLeft[beat + 999], input (base + 499).left * 0.02, 0.01);
}

TEST_F (EngineEffect, DryWetMixesTheLoopWithTheLoopThroughItsEffect)
{
	input = bw3test::constantInput;
	restart ();
	transport ().setPlaying (true);
	setEffect (0, kPhaser, 0.0);
	setParam (kLoopDryWet, 0.25);
	runTo (kSwitchAt);
	switchLoop (0, true);
	run (kBeat + 10000);
	const int64_t beat = nextMultiple (kSwitchAt, kBeat);
	EXPECT_NEAR (outLeft[beat + 5000], 0.75f + 0.25f * 0.67f, 1e-6);
}

} // namespace
