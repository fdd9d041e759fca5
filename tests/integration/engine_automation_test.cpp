// Host automation as a DAW plays it back: every value resent each block, and points anywhere in a
// block. A resent value changes nothing; a point changes the output from its own sample on.

#include "enginefixture.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using namespace Steinberg::Vst;
using namespace bw3;
using bw3test::EngineTest;
using bw3test::kBeat;
using bw3test::kSwitchAt;

// Slot 1 plays a one-beat loop through the Phaser (switched on at kLoopOnAt, captured at the beat
// after it); its Dry/Wet and Param tracks come from a restored state, which forgives one manual
// change each, so the second send of an equal value would show if it counted as a change.
constexpr int64_t kLoopOnAt = 30000;
constexpr int64_t kResendFrom = 50000;
constexpr int64_t kSceneEnd = kResendFrom + 3 * kBeat;

// The value each parameter holds in the scene (slot 1 switched on, the other slots off).
std::array<double, kParamCount> sceneValues ()
{
	std::array<double, kParamCount> values {};
	const auto perSlot = [&values] (int base, double first, double others) {
		values[base] = first;
		for (int slot = 1; slot < kNumLoops; ++slot)
			values[base + slot] = others;
	};
	perSlot (kLoopOn, 1.0, 0.0);
	perSlot (kLoopSize, 3.0 / 11, 5.0 / 11); // "1/4 ", "1/8 "
	perSlot (kLoopPitch, 0.625, 0.25);       // rate 2^0.25 with free pitch
	perSlot (kLoopReverse, 0.0, 1.0);
	perSlot (kLoopFxOn, 1.0, 0.0);
	perSlot (kLoopFxType, 0.8, 0.2); // "Phaser", "Bit Reducer"
	perSlot (kLoopFxParam, 0.3, 0.7);
	perSlot (kLoopDryWet, 0.8, 0.4);
	perSlot (kLoopFreePitch, 1.0, 0.0);
	values[kSeqLoopSelect] = 0;
	values[kSeqParamSelect] = 1.0 / 3;
	values[kSeqSpeedSelect] = 1.0;
	for (int step = 0; step < kNumSteps; ++step)
		values[kSeqStep + step] = 0.5;
	values[kViewSize] = 0;
	values[kRecall] = 0; // "ON": a recall, which finds every track with data already on
	values[kTabSelect] = 1.0;
	values[kButtonMode] = 0;
	values[kScopeSpeed] = 1.0 / 3;
	values[kSeqFollow] = 1.0;
	for (int slot = 0; slot < kNumLoops; ++slot)
		values[kLoopSeqParam + slot] = 0.25;
	values[kProgram] = 0;
	values[kBypass] = 0;
	return values;
}

class EngineAutomation : public EngineTest
{
protected:
	void SetUp () override
	{
		EngineTest::SetUp ();
		input = [] (int64_t n) {
			const auto value = static_cast<float> (0.5 * std::sin (2 * M_PI * 440 * n / 44100.0));
			return bw3test::Frame {value, -value};
		};
		startEngine ();
	}

	// The processor state of the scene before slot 1 goes on: every value set, two tracks active.
	bw3host::Bytes sceneState ()
	{
		const std::array<double, kParamCount> values = sceneValues ();
		for (ParamID id = 0; id < kParamCount; ++id)
			setParam (id, id == kLoopOn ? 0.0 : values[id]);
		run (512);
		for (int step = 0; step < kNumSteps; ++step)
		{
			setStep (0, kDryWetTrack, step, step % 2 ? 0.2 : 0.9);
			setStep (0, kParamTrack, step, step / 16.0);
		}
		run (512);
		bw3host::Bytes state;
		EXPECT_TRUE (instance->getProcessorState (state));
		return state;
	}

	// The scene's output with `id` sent at kResendFrom, and again with every later block when
	// `everyBlock`: `value`, or `value` and `other` by turns.
	std::vector<float> play (const bw3host::Bytes& state, ParamID id, double value, bool everyBlock)
	{
		return play (state, id, value, value, everyBlock);
	}
	std::vector<float> play (const bw3host::Bytes& state, ParamID id, double value, double other, bool everyBlock)
	{
		restart ();
		EXPECT_TRUE (instance->setProcessorState (state));
		transport ().setPlaying (true);
		runTo (kLoopOnAt);
		switchLoop (0, true);
		runTo (kResendFrom);
		while (processed () < kSceneEnd)
		{
			const bool odd = (processed () - kResendFrom) / options.blockSize % 2 != 0;
			if (everyBlock || processed () == kResendFrom)
				setParam (id, odd ? other : value);
			run (options.blockSize);
		}
		return outLeft;
	}

	static int64_t firstDifference (const std::vector<float>& a, const std::vector<float>& b)
	{
		for (size_t i = 0; i < std::min (a.size (), b.size ()); ++i)
		{
			if (a[i] != b[i])
				return static_cast<int64_t> (i);
		}
		return -1;
	}
};

TEST_F (EngineAutomation, ResendingEveryParametersCurrentValueEveryBlockSoundsLikeSendingItOnce)
{
	const bw3host::Bytes state = sceneState ();
	const std::array<double, kParamCount> values = sceneValues ();
	for (ParamID id = 0; id < kParamCount; ++id)
	{
		SCOPED_TRACE (id);
		const std::vector<float> once = play (state, id, values[id], false);
		const std::vector<float> resent = play (state, id, values[id], true);
		ASSERT_EQ (once.size (), resent.size ());
		EXPECT_EQ (firstDifference (once, resent), -1) << "resent value " << values[id];
	}
}

TEST_F (EngineAutomation, TheSceneShowsARealChangeResentEveryBlock)
{
	// The same scene hears two effects sent by turns every block: the table above can see a change.
	const bw3host::Bytes state = sceneState ();
	const std::vector<float> once = play (state, kLoopFxType, 0.8, false);
	const std::vector<float> alternating = play (state, kLoopFxType, 0.8, 0.4, true);
	EXPECT_NE (once, alternating);
	// And the loop plays: the output is not the input.
	int64_t differentFromInput = 0;
	for (int64_t t = kResendFrom; t < kSceneEnd; ++t)
		differentFromInput += once[static_cast<size_t> (t)] != input (t).left ? 1 : 0;
	EXPECT_GT (differentFromInput, kBeat);
}

struct SwitchCase
{
	const char* what;
	// Slot 1 ("1/4 ") loops from the beat after kLoopOnAt before the change.
	bool slot1Loops;
	ParamID id;
	// The first sample after the point's offset that the change alters.
	int64_t firstChanged;
};

TEST_F (EngineAutomation, ALoopSwitchedOnInsideABlockChangesTheOutputFromThatSample)
{
	constexpr Steinberg::int32 kOffset = 300;
	for (const SwitchCase c :
	     {SwitchCase {"a second slot takes over with a fade from the last output", true, kLoopOn + 1, 0},
	      // The capture fade starts at the point; its first sample is still the live input alone.
	      SwitchCase {"the first slot, a \"1/8 \" through the Phaser, starts at once", false, kLoopOn, 1},
	      SwitchCase {"bypass", true, kBypass, 0}})
	{
		SCOPED_TRACE (c.what);
		std::vector<float> outputs[2];
		for (const bool changed : {false, true})
		{
			restart ();
			transport ().setPlaying (true);
			setLoopSize (0, c.slot1Loops ? 3 : 5);
			setLoopSize (1, 5);
			setEffect (c.id == kLoopOn + 1 ? 1 : 0, 4, 0.6);
			if (c.slot1Loops)
			{
				runTo (kLoopOnAt);
				switchLoop (0, true);
			}
			runTo (kSwitchAt); // between two beats
			if (changed)
			{
				ASSERT_TRUE (instance->inputChanges ().add (c.id, kOffset, 1.0));
			}
			run (4 * options.blockSize);
			outputs[changed] = outLeft;
		}
		EXPECT_EQ (firstDifference (outputs[0], outputs[1]), kSwitchAt + kOffset + c.firstChanged);
		if (c.id == kBypass)
		{
			EXPECT_TRUE (passesThrough (kSwitchAt + kOffset, processed ()));
		}
	}
}

} // namespace
