// The record ring and loop buffer live from the first activation to terminate: switching the
// component off and on keeps what was recorded, terminate gives fresh zeroed buffers. They are
// resident from activation: the audio thread never faults them in.

#include "enginefixture.h"

#include "pluginterfaces/vst/ivstcomponent.h"

#include <sys/resource.h>

namespace {

using namespace Steinberg;

long threadPageFaults ()
{
	rusage usage {};
	getrusage (RUSAGE_THREAD, &usage);
	return usage.ru_minflt + usage.ru_majflt;
}

// A real-time host's audio thread has its stack resident before the first block; so has this one.
[[gnu::noinline]] void touchStack ()
{
	volatile char area[256 * 1024];
	for (size_t at = 0; at < sizeof (area); at += 4096)
		area[at] = 0;
}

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

TEST_F (EngineBuffers, AFreshInstanceTakesNoPageFaultInProcess)
{
	touchStack ();
	startEngine ({96000.0, 128});
	long faults = 0;
	long before = 0;
	aroundProcess = [&] (bool starting) {
		const long now = threadPageFaults ();
		if (starting)
			before = now;
		else
			faults += now - before;
	};
	transport ().setPlaying (true);
	run (static_cast<int64_t> (8 * samplesPerBeat ()));
	EXPECT_EQ (faults, 0) << "two bars of recording";
	switchLoop (0, true);
	run (static_cast<int64_t> (6 * samplesPerBeat ()));
	EXPECT_EQ (faults, 0) << "the capture and the copy of the captured bar after it";
	aroundProcess = nullptr;
}

} // namespace
