// The audio thread must never allocate: heap calls are counted while a block is processed, in every
// state of the engine, the plug-in's own (a separate shared object) included (support/heapcounter).
// Nor may it fault memory in: the buffers are resident from activation.

#include "enginefixture.h"

#include "host/editorwindow.h"
#include "support/heapcounter.h"

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>

namespace {
std::atomic<bool> counting {false};
bool countingNow () { return counting.load (std::memory_order_relaxed); }
} // namespace

namespace {

using namespace Steinberg::Vst;
using namespace bw3;
using bw3test::EngineTest;

using bw3test::kBeat;

// Runs of points on two ids inside the next block, which then runs in pieces split at them.
void addPointsInsideTheNextBlock (bw3host::PluginInstance& instance, Steinberg::int32 blockSize)
{
	for (const Steinberg::int32 offset : {1, blockSize / 3, blockSize / 2, blockSize - 1})
	{
		EXPECT_TRUE (instance.inputChanges ().add (kLoopFxParam, offset, static_cast<double> (offset) / blockSize));
		EXPECT_TRUE (instance.inputChanges ().add (kLoopOn + 2, offset, offset % 2));
	}
}

struct Variant
{
	const char* name;
	bool mono;
	bool doublePrecision;
	Steinberg::int32 blockSize;
};

class EngineAllocation : public EngineTest
{
protected:
	void countDuringProcess ()
	{
		bw3test::countHeapCallsWhen (&countingNow);
		aroundProcess = [] (bool processing) { counting.store (processing); };
	}
	// Runs a stretch and reports how many heap calls the blocks made.
	long allocationsDuring (int64_t samples)
	{
		bw3test::resetHeapCalls ();
		run (samples);
		return bw3test::heapCalls ();
	}
};

TEST_F (EngineAllocation, ProcessAllocatesNothingInAnyState)
{
	for (const Variant v : {Variant {"stereo", false, false, 512}, Variant {"mono", true, false, 64},
	                        Variant {"double", false, true, 333}})
	{
		SCOPED_TRACE (v.name);
		bw3test::EngineOptions engineOptions;
		engineOptions.mono = v.mono;
		engineOptions.doublePrecision = v.doublePrecision;
		engineOptions.blockSize = v.blockSize;
		restart (engineOptions);
		countDuringProcess ();

		EXPECT_EQ (allocationsDuring (4096), 0) << "stopped";
		transport ().setPlaying (true);
		EXPECT_EQ (allocationsDuring (kBeat * 5), 0) << "playing, recording";
		switchLoop (0, true);
		EXPECT_EQ (allocationsDuring (256), 0) << "capture pending";
		EXPECT_EQ (allocationsDuring (kBeat * 2), 0) << "capture and looping";
		for (int effect = 0; effect < 6; ++effect)
		{
			setEffect (0, effect, 0.6);
			EXPECT_EQ (allocationsDuring (kBeat), 0) << "effect " << effect;
		}
		long stepEditAllocations = 0;
		for (int slot = 0; slot < 4; ++slot)
		{
			// Sixteen edits at a time fit the hand-over queue; each block applies them.
			for (int track = 0; track < 4; ++track)
			{
				setTrack (slot, track, 0.3 + 0.1 * track);
				stepEditAllocations += allocationsDuring (v.blockSize);
			}
		}
		EXPECT_EQ (stepEditAllocations, 0) << "applying step edits";
		EXPECT_EQ (allocationsDuring (kBeat * 2), 0) << "sequencers on every track";
		switchLoop (1, true);
		switchLoop (3, true);
		setParam (kLoopReverse + 3, 1);
		EXPECT_EQ (allocationsDuring (kBeat * 2), 0) << "slot changes, reverse";
		switchLoop (3, false);
		setParam (kLoopSize + 1, 1.0);
		EXPECT_EQ (allocationsDuring (kBeat * 2), 0) << "shortest size";
		transport ().locate (7.3);
		EXPECT_EQ (allocationsDuring (kBeat), 0) << "jump";
		transport ().setPlaying (false);
		EXPECT_EQ (allocationsDuring (4096), 0) << "stop";
		transport ().setCycle (true, 0, 2);
		transport ().setPlaying (true);
		EXPECT_EQ (allocationsDuring (kBeat * 3), 0) << "start, cycle";
		setParam (kBypass, 1);
		EXPECT_EQ (allocationsDuring (4096), 0) << "bypass";
		setParam (kBypass, 0);
		addPointsInsideTheNextBlock (*instance, v.blockSize);
		EXPECT_EQ (allocationsDuring (v.blockSize), 0) << "points inside a block";
		switchLoop (0, false);
		switchLoop (1, false);
		EXPECT_EQ (allocationsDuring (kBeat * 2), 0) << "all slots off";
		aroundProcess = nullptr;
	}
}

TEST_F (EngineAllocation, TheOpenEditorAddsNoHeapCallToProcess)
{
	if (!std::getenv ("DISPLAY"))
		GTEST_SKIP () << "no X display";
	startEngine ();
	const auto window = Steinberg::owned (new bw3host::EditorWindow (runLoop));
	std::string error;
	ASSERT_TRUE (window->open (*instance->controller (), "allocation test", error)) << error;
	countDuringProcess ();
	// Blocks of 10 ms, each followed by the main thread's turn: display messages reach the editor,
	// which draws them, while the audio thread records, captures, loops and sequences.
	const auto stretch = [this] (int64_t samples) {
		long heapCalls = 0;
		for (int64_t done = 0; done < samples; done += 441)
		{
			heapCalls += allocationsDuring (441);
			runLoop.advance (10);
		}
		return heapCalls;
	};
	transport ().setPlaying (true);
	EXPECT_EQ (stretch (kBeat * 4), 0) << "recording";
	switchLoop (0, true);
	EXPECT_EQ (stretch (kBeat * 3), 0) << "capture and looping";
	setTrack (0, 3, 0.7);
	setEffect (0, 4, 0.5);
	EXPECT_EQ (stretch (kBeat * 4), 0) << "sequenced, with an effect";
	aroundProcess = nullptr;
	EXPECT_GT (instance->messages ().count (bw3host::Direction::kProcessorToController, "BinaryMessage", "AudioData"),
	           0u);
	window->close ();
}

TEST_F (EngineAllocation, TheCounterSeesThePlugInsHeapCalls)
{
	// Activation at a higher rate grows the crossfaders inside the plug-in.
	startEngine ();
	ASSERT_EQ (instance->setProcessing (false), Steinberg::kResultOk);
	ASSERT_EQ (instance->setActive (false), Steinberg::kResultOk);
	bw3host::ProcessingSetup setup;
	setup.sampleRate = 96000;
	ASSERT_EQ (instance->setupProcessing (setup), Steinberg::kResultOk);
	bw3test::countHeapCallsWhen (&countingNow);
	bw3test::resetHeapCalls ();
	counting = true;
	const Steinberg::tresult result = instance->setActive (true);
	counting = false;
	EXPECT_EQ (result, Steinberg::kResultOk);
	EXPECT_GT (bw3test::heapCalls (), 0);
}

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

class EnginePageFaults : public EngineTest
{};

TEST_F (EnginePageFaults, AFreshInstanceTakesNoPageFaultInProcess)
{
	touchStack ();
	startEngine ({96000.0, 128});
	long faults = 0;
	long before = 0;
	// The blocks come at the pace of audio, as a real-time host's audio thread calls them.
	const auto started = std::chrono::steady_clock::now ();
	aroundProcess = [&] (bool starting) {
		if (starting)
		{
			const std::chrono::duration<double> audio (static_cast<double> (processed ()) / options.sampleRate);
			std::this_thread::sleep_until (started +
			                               std::chrono::duration_cast<std::chrono::steady_clock::duration> (audio));
		}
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
	for (int effect = 0; effect < 6; ++effect)
	{
		setEffect (0, effect, 0.6);
		run (static_cast<int64_t> (4 * samplesPerBeat ()));
		EXPECT_EQ (faults, 0) << "effect " << effect;
	}
	addPointsInsideTheNextBlock (*instance, options.blockSize);
	run (options.blockSize);
	EXPECT_EQ (faults, 0) << "points inside a block";
	aroundProcess = nullptr;
}

} // namespace
