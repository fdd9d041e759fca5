// One thread processes blocks with the transport running (and automates a few parameters) while
// the main thread restores states, loads presets, sends step, speed, clear and preset messages,
// reads the state and runs the timer. Under ThreadSanitizer any data race fails the run; in every
// build the audio thread must not allocate and the last restore must be what the state shows.

#include "allocationcounter.h"
#include "state_fixture.h"

#include "host/preset.h"
#include "host/stereoblock.h"
#include "host/transport.h"
#include "paramids.h"
#include "processor/messagetypes.h"

#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <unistd.h>

namespace bw3test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace bw3;
using Clock = std::chrono::steady_clock;

constexpr int32 kBlockSize = 256;
constexpr auto kHammerTime = std::chrono::milliseconds (2500);

// A state a host could have stored: every value in range, flags as 0 or 1.
Bytes randomState (std::mt19937& random)
{
	std::uniform_real_distribution<float> unit (0.f, 1.f);
	std::uniform_int_distribution<int> coin (0, 1);
	auto entry = [&random] (int entries) {
		return static_cast<float> (std::uniform_int_distribution<int> (0, entries - 1) (random)) / (entries - 1);
	};
	StreamBuilder stream;
	stream.add<std::uint64_t> (3);
	for (int slot = 0; slot < 4; ++slot)
	{
		const float fields[] = {entry (2), entry (12),    unit (random), entry (2), entry (2),
		                        entry (6), unit (random), unit (random), entry (2)};
		for (float field : fields)
			stream.add (field);
	}
	for (int s = 0; s < 4; ++s)
	{
		stream.add<std::int32_t> (4);
		for (int t = 0; t < 4; ++t)
		{
			const double speeds[] = {0.25, 0.5, 1.0};
			stream.addBool (coin (random)).addBool (coin (random)).add (speeds[coin (random) + coin (random)]);
			for (int step = 0; step < 16; ++step)
				stream.add (static_cast<double> (unit (random)));
		}
	}
	for (float selection : {entry (4), entry (4), entry (2), entry (4), entry (2), entry (4)})
		stream.add (selection);
	stream.addBool (coin (random));
	stream.add (static_cast<double> (coin (random))).add (0.0);
	return stream.bytes;
}

// Processes blocks on its own thread, the way a host's audio thread calls the processor, with
// everything it uses allocated before it starts.
class AudioThread
{
public:
	// With `flushes`, every fourth block becomes what some hosts do from their audio thread:
	// processing off, a zero-sample block that only carries a view-size change, processing on.
	explicit AudioThread (IAudioProcessor& target, bool flushes = false)
	: processor (target)
	, flushing (flushes)
	{
		transport.setTempo (120.0);
		transport.setPlaying (true);
		for (int c = 0; c < 2; ++c)
		{
			inputs[c].assign (kBlockSize, 0.f);
			outputs[c].assign (kBlockSize, 0.f);
			inputPointers[c] = inputs[c].data ();
			outputPointers[c] = outputs[c].data ();
		}
		worker = std::thread ([this] { run (); });
	}
	~AudioThread () { stop (); }

	void stopAutomating () { automating.store (false); }
	void stop ()
	{
		running.store (false);
		if (worker.joinable ())
			worker.join ();
	}
	long blocks () const { return processed.load (); }
	float lastFlushedViewSize () const { return lastFlushed.load (); }
	void waitForBlocks (long count) const
	{
		const long target = blocks () + count;
		while (blocks () < target)
			std::this_thread::sleep_for (std::chrono::microseconds (200));
	}

private:
	void run ()
	{
		std::minstd_rand random (7);
		while (running.load ())
		{
			inputChanges.clear ();
			if (automating.load () && processed.load () % 5 == 0)
			{
				const auto slot = static_cast<ParamID> (random () % 4);
				const double value = (random () % 1000) / 999.0;
				const ParamID ids[] = {kLoopOn, kLoopPitch, kLoopDryWet, kLoopFxParam, kLoopSize, kLoopFxType};
				inputChanges.add (ids[random () % 6] + slot, 0, value);
				inputChanges.add (kSeqLoopSelect, 0, (random () % 4) / 3.0);
			}
			for (int c = 0; c < 2; ++c)
				for (float& sample : inputs[c])
					sample = static_cast<float> (random () % 2001) / 1000.f - 1.f;
			if (flushing && processed.load () % 4 == 3)
				flush (static_cast<float> (random () % 1000) / 999.f);
			else
			{
				processOneBlock (kBlockSize);
				transport.advance (kBlockSize);
			}
			processed.fetch_add (1);
		}
	}

	void flush (float viewSize)
	{
		processor.setProcessing (false);
		inputChanges.clear ();
		inputChanges.add (kViewSize, 0, viewSize);
		processOneBlock (0);
		lastFlushed.store (viewSize);
		processor.setProcessing (true);
	}

	void processOneBlock (int32 samples)
	{
		ProcessContext context = transport.context ();
		bw3host::StereoBlock block (inputPointers, outputPointers);
		ProcessData& data = block.data (samples, &inputChanges, &outputChanges, &context);
		const AllocationScope noAllocationExpected;
		processor.process (data);
	}

	IAudioProcessor& processor;
	bw3host::Transport transport {44100.0};
	bw3host::ParameterChanges inputChanges;
	bw3host::ParameterChanges outputChanges;
	std::vector<float> inputs[2];
	std::vector<float> outputs[2];
	float* inputPointers[2] = {};
	float* outputPointers[2] = {};
	std::atomic<bool> running {true};
	std::atomic<bool> automating {true};
	std::atomic<long> processed {0};
	std::atomic<float> lastFlushed {-1.f};
	const bool flushing;
	std::thread worker;
};

class HandOverStress : public PluginFixture
{
protected:
	void TearDown () override
	{
		for (const std::string& path : presetPaths)
			std::remove (path.c_str ());
	}

	IPtr<bw3host::Message> stepMessage (const char* id, const char* attribute, const StepMessage& payload)
	{
		auto message = bw3host::Message::create (id);
		message->getAttributes ()->setBinary (attribute, &payload, sizeof (payload));
		return message;
	}

	// One main-thread action chosen by `turn`; refusals of a full hand-over queue are allowed.
	void mainThreadAction (int turn, std::mt19937& random)
	{
		std::uniform_int_distribution<int> index (0, 3);
		const double value = std::uniform_real_distribution<double> (0.0, 1.0) (random);
		switch (turn % 9)
		{
			case 0: setState (randomState (random)); break;
			case 1:
			{
				std::string error;
				bw3host::loadPreset (*instance, presetPaths[random () % 2], error);
				break;
			}
			case 2:
				notifyProcessor (
				    stepMessage (MessageIds::kSetStepValue, MessageIds::kStepValue,
				                 StepMessage {index (random), index (random), 0, {}, index (random) * 5, value}));
				break;
			case 3:
				instance->sendToProcessor (
				    stepMessage (MessageIds::kSetSpeed, MessageIds::kSetSpeedValue,
				                 StepMessage {index (random), index (random), 0, {}, 0, index (random) / 3.0}));
				runLoop.pump ();
				break;
			case 4:
			{
				auto message = bw3host::Message::create (MessageIds::kClear);
				message->getAttributes ()->setInt (MessageIds::kClear, random () % 2);
				notifyProcessor (message);
				break;
			}
			case 5:
			{
				const Bytes preset = randomState (random);
				auto message = bw3host::Message::create (MessageIds::kLoadPreset);
				message->getAttributes ()->setBinary (MessageIds::kLoadPreset, preset.data (),
				                                      static_cast<uint32> (preset.size ()));
				notifyProcessor (message);
				break;
			}
			case 6: EXPECT_EQ (state ().size (), StateOffsets::kSize); break;
			default:
				runLoop.advance (10);
				instance->messages ().clear ();
				break;
		}
	}

	void savePresets (std::mt19937& random)
	{
		for (int i = 0; i < 2; ++i)
		{
			ASSERT_EQ (setState (randomState (random)), kResultOk);
			presetPaths.push_back (::testing::TempDir () + "bw3_stress_" + std::to_string (::getpid ()) + "_" +
			                       std::to_string (i) + ".vstpreset");
			std::string error;
			ASSERT_TRUE (bw3host::savePreset (*instance, presetPaths.back (), error)) << error;
		}
	}

	int hammer (std::mt19937& random, Clock::duration length)
	{
		const auto end = Clock::now () + length;
		int turn = 0;
		while (Clock::now () < end)
		{
			mainThreadAction (turn++, random);
			std::this_thread::sleep_for (std::chrono::microseconds (300));
		}
		return turn;
	}

	std::vector<std::string> presetPaths;
};

TEST_F (HandOverStress, MainThreadChangesWhileBlocksRun)
{
	std::mt19937 random (2024);
	startProcessing (kBlockSize);
	savePresets (random);

	AudioThread audio (*instance->processor ());
	const int turn = hammer (random, kHammerTime);

	audio.stopAutomating ();
	audio.waitForBlocks (2);
	const Bytes last = randomState (random);
	while (setState (last) != kResultOk)
		std::this_thread::sleep_for (std::chrono::milliseconds (1));
	EXPECT_EQ (firstDifference (state (), last), -1) << "before the audio thread applied it";
	audio.waitForBlocks (3);
	audio.stop ();
	ASSERT_EQ (instance->setProcessing (false), kResultOk);

	EXPECT_GT (audio.blocks (), 10);
	EXPECT_GT (turn, 100);
	EXPECT_EQ (allocationsInScopes (), 0) << "the audio thread allocated";
	EXPECT_EQ (firstDifference (state (), last), -1);
}

// The main thread takes the engine whenever processing is off; the audio thread switches it off
// and on around its flushes. The engine must never be worked on by both, and no flushed value may
// be lost, also when the flush meets the main thread holding the engine.
TEST_F (HandOverStress, ProcessingSwitchedFromTheAudioThreadAroundFlushes)
{
	std::mt19937 random (99);
	startProcessing (kBlockSize);
	savePresets (random);

	AudioThread audio (*instance->processor (), true);
	const int turn = hammer (random, kHammerTime / 2);
	audio.stopAutomating ();
	// Only reads from here on, which take the engine while processing is off.
	const long target = audio.blocks () + 400;
	while (audio.blocks () < target)
		EXPECT_EQ (state ().size (), StateOffsets::kSize);
	audio.stop ();

	EXPECT_GT (turn, 50);
	EXPECT_EQ (allocationsInScopes (), 0) << "the audio thread allocated";
	EXPECT_EQ (valueAt<float> (state (), StateOffsets::kViewSize), audio.lastFlushedViewSize ());
}

} // namespace
} // namespace bw3test
