// The loop engine's capture and playback through VST 2: every block goes to a VST 3 instance and,
// with the same input, parameter changes and transport (told the VST 2 way through
// audioMasterGetTime), to a VST 2 effect of the same bundle. The two outputs must agree sample for
// sample, and the engine tests' assertions hold on the VST 2 output itself.

#include "enginefixture.h"
#include "host/vst2effect.h"

namespace {

using namespace Steinberg::Vst;
using namespace bw3;
using bw3test::EngineOptions;
using bw3test::kBar;
using bw3test::kBeat;
using bw3test::kSwitchAt;

class Vst2Capture : public bw3test::EngineTest
{
protected:
	void SetUp () override
	{
		EngineTest::SetUp ();
		std::string error;
		vst2Module = bw3host::Vst2Module::load (BW3_BUNDLE_PATH, error);
		ASSERT_TRUE (vst2Module) << error;
		startEngine ();
		startVst2 ();
		aroundProcess = [this] (bool before) {
			if (before)
				beforeBlock ();
		};
	}

	void restartBoth (const EngineOptions& engineOptions)
	{
		restart (engineOptions);
		startVst2 ();
	}

	void startVst2 ()
	{
		transport ().setPlaying (true);
		vst2.reset ();
		vst2Left.clear ();
		vst2Right.clear ();
		std::string error;
		vst2 = bw3host::Vst2Effect::create (vst2Module, error);
		ASSERT_TRUE (vst2) << error;
		ASSERT_TRUE (vst2->resume (options.sampleRate, options.blockSize, options.doublePrecision));
	}

	// Slot `slot` with size entry `sizeIndex` switched on at kSwitchAt.
	void switchOnAt (int slot, int sizeIndex)
	{
		setLoopSize (slot, sizeIndex);
		runTo (kSwitchAt);
		switchLoop (slot, true);
	}

	// The VST 2 output equals the VST 3 output; from then on the assertions look at the VST 2 one.
	::testing::AssertionResult vst2PlaysTheSame ()
	{
		catchUp ();
		if (vst2Left.size () != outLeft.size ())
			return ::testing::AssertionFailure ()
			       << vst2Left.size () << " VST 2 samples, " << outLeft.size () << " VST 3";
		for (size_t t = 0; t < outLeft.size (); ++t)
		{
			if (vst2Left[t] != outLeft[t] || vst2Right[t] != outRight[t])
				return ::testing::AssertionFailure ()
				       << "sample " << t << ": VST 2 (" << vst2Left[t] << ", " << vst2Right[t] << "), VST 3 ("
				       << outLeft[t] << ", " << outRight[t] << ")";
		}
		outLeft = vst2Left;
		outRight = vst2Right;
		return ::testing::AssertionSuccess ();
	}

	std::shared_ptr<bw3host::Vst2Module> vst2Module;
	std::unique_ptr<bw3host::Vst2Effect> vst2;
	// Hosts may hand the same buffers for input and output.
	bool inPlace = false;

private:
	// The VST 3 block is about to run. The VST 2 effect first catches up with the block before it
	// (whose length is known now), then gets this block's transport and parameter changes.
	void beforeBlock ()
	{
		catchUp ();
		vst2->transport () = transport ();
		bw3host::ParameterChanges& changes = instance->inputChanges ();
		for (Steinberg::int32 i = 0; i < changes.getParameterCount (); ++i)
		{
			IParamValueQueue* queue = changes.getParameterData (i);
			Steinberg::int32 offset = 0;
			ParamValue value = 0;
			queue->getPoint (queue->getPointCount () - 1, offset, value);
			vst2->setParameter (static_cast<std::int32_t> (queue->getParameterId ()), static_cast<float> (value));
		}
	}

	void catchUp ()
	{
		const auto length = static_cast<std::int32_t> (processed () - static_cast<int64_t> (vst2Left.size ()));
		if (length <= 0)
			return;
		if (options.doublePrecision)
			processVst2<double> (length);
		else
			processVst2<float> (length);
	}

	template <typename Sample>
	void processVst2 (std::int32_t length)
	{
		bw3host::AudioBuffers<Sample> buffers (2, 2, length);
		for (std::int32_t i = 0; i < length; ++i)
		{
			const bw3test::Frame frame = input (static_cast<int64_t> (vst2Left.size ()) + i);
			buffers.input (0)[i] = frame.left;
			buffers.input (1)[i] = frame.right;
		}
		Sample** outputs = inPlace ? buffers.inputPointers () : buffers.outputPointers ();
		vst2->process (buffers.inputPointers (), outputs, length);
		for (std::int32_t i = 0; i < length; ++i)
		{
			vst2Left.push_back (static_cast<float> (outputs[0][i]));
			vst2Right.push_back (static_cast<float> (outputs[1][i]));
		}
	}

	std::vector<float> vst2Left;
	std::vector<float> vst2Right;
};

TEST_F (Vst2Capture, OneBarWaitsForTheBeatThenRepeatsTheLastBar)
{
	switchOnAt (0, 0);
	run (2 * kBar + kBeat + 10000);
	ASSERT_TRUE (vst2PlaysTheSame ());
	const int64_t beat = nextMultiple (kSwitchAt, kBeat);
	EXPECT_LT (beat - kSwitchAt, kBeat);
	EXPECT_TRUE (passesThrough (0, beat));
	// The crossfade in between is the VST 3 one, sample for sample.
	EXPECT_TRUE (playsLoop ({beat, beat - kBar, 0, kBar}, 2 * kBar + 10000));
}

TEST_F (Vst2Capture, ShortLoopsStartAtOnceInsideTheCurrentCycle)
{
	switchOnAt (0, 5); // "1/8 "
	run (3 * kBar);
	ASSERT_TRUE (vst2PlaysTheSame ());
	const double length = 0.5 * kBeat;
	const int64_t phase = gridOf (kSwitchAt) % static_cast<int64_t> (length);
	EXPECT_TRUE (passesThrough (0, kSwitchAt + 1));
	EXPECT_TRUE (playsLoop ({kSwitchAt, kSwitchAt - phase, static_cast<double> (phase), length}, 2 * kBar));
}

TEST_F (Vst2Capture, SecondSlotReslicesTheCapturedAudioAtTheNextBeat)
{
	switchOnAt (0, 0);
	const int64_t capture = nextMultiple (kSwitchAt, kBeat);
	const int64_t second = capture + 30208;
	runTo (second);
	switchLoop (1, true); // "1/4 "
	run (2 * kBar);
	ASSERT_TRUE (vst2PlaysTheSame ());
	const int64_t beat = nextMultiple (second, kBeat);
	EXPECT_TRUE (playsLoop ({capture, capture - kBar, 0, kBar}, second - capture));
	EXPECT_TRUE (playsLoop ({beat, capture - kBar, static_cast<double> ((beat - capture) % kBeat), kBeat}, kBar));
}

TEST_F (Vst2Capture, ReversePlaybackReadsIndexZeroThenCountsDownFromTheEnd)
{
	setParam (kLoopReverse, 1.0);
	switchOnAt (0, 0);
	run (2 * kBar);
	ASSERT_TRUE (vst2PlaysTheSame ());
	const int64_t beat = nextMultiple (kSwitchAt, kBeat);
	EXPECT_TRUE (playsLoop ({beat, beat - kBar, 0, kBar, 1.0, true}, kBar + 20000));
}

TEST_F (Vst2Capture, TempoFromTheHostSetsTheLoopLength)
{
	transport ().setTempo (300);
	switchOnAt (0, 11); // "1/128 ": 275.625 samples at 300 bpm, doubled to cover the wrap fade
	run (20000);
	ASSERT_TRUE (vst2PlaysTheSame ());
	EXPECT_TRUE (playsLoop (startedAtOnce (kSwitchAt, 551.25), 20000));
}

TEST_F (Vst2Capture, SixtyFourBitProcessingPlaysTheSameLoop)
{
	EngineOptions sixtyFourBit;
	sixtyFourBit.doublePrecision = true;
	sixtyFourBit.blockSize = 333;
	restartBoth (sixtyFourBit);
	switchOnAt (0, 0);
	run (2 * kBar + kBeat);
	ASSERT_TRUE (vst2PlaysTheSame ());
	const int64_t beat = nextMultiple (kSwitchAt, kBeat);
	EXPECT_TRUE (passesThrough (0, beat));
	EXPECT_TRUE (playsLoop ({beat, beat - kBar, 0, kBar}, 2 * kBar));
}

TEST_F (Vst2Capture, InPlaceBuffersPlayTheSame)
{
	inPlace = true;
	switchOnAt (0, 0);
	setEffect (0, 4, 0.6); // the Phaser reads and writes every sample
	run (2 * kBar);
	ASSERT_TRUE (vst2PlaysTheSame ());
	const int64_t beat = nextMultiple (kSwitchAt, kBeat);
	EXPECT_TRUE (passesThrough (0, beat));
}

TEST_F (Vst2Capture, CycleJumpsStopsAndBypassFollowTheHost)
{
	transport ().setCycle (true, 4, 12);
	switchOnAt (0, 3); // "1/4 "
	run (kBar);
	transport ().locate (7.3);
	run (kBar);
	transport ().setPlaying (false);
	run (kBeat);
	transport ().setPlaying (true);
	setParam (kBypass, 1);
	run (kBeat);
	setParam (kBypass, 0);
	run (kBar);
	EXPECT_TRUE (vst2PlaysTheSame ());
}

TEST_F (Vst2Capture, WithoutTimeInfoTheInputPassesThrough)
{
	transport ().setContextEnabled (false);
	switchOnAt (0, 0);
	run (kBar);
	ASSERT_TRUE (vst2PlaysTheSame ());
	EXPECT_TRUE (passesThrough (0, processed ()));
	EXPECT_GT (vst2->log ().timeRequests, 0);
}

TEST_F (Vst2Capture, TheAdapterAsksForEverythingTheEngineReads)
{
	run (512);
	ASSERT_TRUE (vst2PlaysTheSame ());
	const std::int32_t asked = vst2->log ().lastTimeRequestFlags;
	for (const std::int32_t flag : {vst2::kVstPpqPosValid, vst2::kVstTempoValid, vst2::kVstBarsValid,
	                                vst2::kVstCyclePosValid, vst2::kVstTimeSigValid})
		EXPECT_TRUE (asked & flag) << flag;
}

} // namespace
