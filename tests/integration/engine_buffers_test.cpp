// The record ring and loop buffer live from the first activation to terminate: switching the
// component off and on keeps what was recorded, terminate gives fresh zeroed buffers.

#include "enginefixture.h"

#include "pluginterfaces/vst/ivstcomponent.h"

namespace {

using namespace Steinberg;

class EngineBuffers : public bw3test::EngineTest
{
protected:
	// Records two bars of counter input, then stops the transport.
	void recordTwoBars ()
	{
		startEngine ();
		input = bw3test::counterInput;
		transport ().setPlaying (true);
		run (static_cast<int64_t> (8 * samplesPerBeat ()));
		transport ().setPlaying (false);
		run (options.blockSize);
	}

	// Plays silence and switches loop 1 ("1 bar") on once the transport runs: the capture at the
	// next beat takes the last bar of the ring, mostly what was recorded before. Returns the
	// loudest output sample.
	float loudestLoopSample ()
	{
		const int64_t start = processed ();
		input = [] (int64_t) { return bw3test::Frame {0.f, 0.f}; };
		transport ().setPlaying (true);
		run (options.blockSize);
		switchLoop (0, true);
		run (static_cast<int64_t> (6 * samplesPerBeat ()));
		float loudest = 0;
		for (int64_t t = start; t < processed (); ++t)
			loudest = std::max (loudest, std::fabs (outLeft[t]));
		return loudest;
	}

	void deactivate ()
	{
		instance->setProcessing (false);
		ASSERT_EQ (instance->setActive (false), kResultOk);
	}
};

TEST_F (EngineBuffers, ActivatingAgainKeepsTheRecording)
{
	recordTwoBars ();
	deactivate ();
	ASSERT_EQ (instance->start ({options.sampleRate, options.blockSize, false}), kResultOk);
	EXPECT_GE (loudestLoopSample (), 1.f) << "the loop plays recorded counter samples";
}

TEST_F (EngineBuffers, TerminateFreesThemAndTheNextActivationStartsSilent)
{
	recordTwoBars ();
	deactivate ();
	Vst::IComponent* component = instance->component ();
	ASSERT_EQ (component->terminate (), kResultOk);
	ASSERT_EQ (component->initialize (&instance->hostContext ()), kResultOk);
	ASSERT_EQ (instance->start ({options.sampleRate, options.blockSize, false}), kResultOk);
	EXPECT_EQ (loudestLoopSample (), 0.f);
}

} // namespace
