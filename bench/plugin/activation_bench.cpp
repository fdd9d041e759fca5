// What one instance costs to activate, and how much memory it keeps resident while idle and after
// a minute of looping.

#include "host/module.h"
#include "host/plugininstance.h"
#include "host/runloop.h"
#include "residentmemory.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

// Loads the bundle built at BW3_BUNDLE_PATH, and throws the loader's error message as
// std::runtime_error if loading fails, so a benchmark stops instead of using a null module.
std::shared_ptr<bw3host::Module> loadModule ()
{
	std::string error;
	auto module = bw3host::Module::load (BW3_BUNDLE_PATH, error);
	if (!module)
		throw std::runtime_error (error);
	return module;
}

// Only the setActive(true) call is timed. Creating the instance, setting it up for the rate from
// the argument and destroying it all run while timing is paused, so each iteration activates a
// fresh instance.
void SetActive (benchmark::State& state)
{
	auto module = loadModule ();
	bw3host::RunLoop runLoop;
	for (auto _ : state)
	{
		state.PauseTiming ();
		std::string error;
		auto instance = bw3host::PluginInstance::create (module, runLoop, error);
		bw3host::ProcessingSetup setup;
		setup.sampleRate = static_cast<double> (state.range (0));
		instance->setupProcessing (setup);
		state.ResumeTiming ();
		instance->setActive (true);
		state.PauseTiming ();
		instance.reset ();
		state.ResumeTiming ();
	}
}
// The buffers' length follows the sample rate.
BENCHMARK (SetActive)->Arg (48000)->Arg (96000)->Unit (benchmark::kMicrosecond);

// Runs one iteration. It reads the resident memory before creating the instance, after starting
// it, and after a minute of 512-sample blocks at 44100 Hz.
void ResidentMemory (benchmark::State& state)
{
	auto module = loadModule ();
	bw3host::RunLoop runLoop;
	for (auto _ : state)
	{
		std::string error;
		const double before = residentMegabytes ();
		auto instance = bw3host::PluginInstance::create (module, runLoop, error);
		constexpr int32_t kBlock = 512;
		instance->start ({44100.0, kBlock, false});
		const double activated = residentMegabytes ();

		bw3host::AudioBuffers<float> buffers (2, 2, kBlock);
		instance->transport ().setTempo (120);
		instance->transport ().setPlaying (true);
		// 60 * 44100 / 512 = 5167 in integer division, which is just under a minute of audio.
		const int blocks = static_cast<int> (60 * 44100 / kBlock);
		for (int block = 0; block < blocks; ++block)
		{
			for (int32_t i = 0; i < kBlock; ++i)
			{
				const float sample = 0.5f * std::sin (0.01f * static_cast<float> (block * kBlock + i));
				buffers.input (0)[i] = sample;
				buffers.input (1)[i] = sample;
			}
			if (block == 100)
				instance->inputChanges ().add (0, 0, 1.0); // loop 1 on
			instance->process (buffers, kBlock);
			// Eight blocks are 4096 samples, or about 92.9 ms at 44100 Hz, so advancing the run
			// loop by 93 ms keeps its timer roughly in step with the audio.
			if (block % 8 == 0)
				runLoop.advance (93);
		}
		state.counters["rss_before_mb"] = before;
		state.counters["rss_activated_mb"] = activated;
		state.counters["rss_after_minute_mb"] = residentMegabytes ();
	}
}
BENCHMARK (ResidentMemory)->Iterations (1)->Unit (benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN ();
