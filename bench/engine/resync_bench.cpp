// Cost of one block of the loop engine through the built bundle while a loop plays: a steady
// block, whose grid comes from the host's position, against a block that starts with a click on
// the timeline (a resync of the read position with its crossfade). Each block is timed on its own;
// the counters give p50, p99 and the maximum in nanoseconds per block. "warm" runs many blocks on
// one instance; "fresh" times the first resync of each newly made instance.

#include "host/module.h"
#include "host/plugininstance.h"
#include "host/runloop.h"
#include "paramids.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One instance with slot 1 looping at 120 bpm, its blocks timed one by one.
class LoopingInstance
{
public:
	LoopingInstance (double sampleRate, Steinberg::int32 block) : blockSize (block), buffers (2, 2, block)
	{
		module = bw3host::Module::load (BW3_BUNDLE_PATH, message);
		if (module)
			instance = bw3host::PluginInstance::create (module, runLoop, message);
		if (!instance)
			return;
		bw3host::ProcessingSetup setup;
		setup.sampleRate = sampleRate;
		setup.maxBlockSize = blockSize;
		instance->start (setup);
		instance->transport ().setSampleRate (sampleRate);
		instance->transport ().setPlaying (true);
		for (int c = 0; c < 2; ++c)
		{
			for (Steinberg::int32 i = 0; i < blockSize; ++i)
				buffers.input (c)[i] = static_cast<float> (0.5 * std::sin (0.01 * i + c));
		}
		runSeconds (2.5); // more than a bar recorded
		instance->inputChanges ().add (Steinberg::Vst::kLoopOn, 0, 1.0);
		runSeconds (1);
	}

	bool ready () const { return instance != nullptr; }
	const std::string& error () const { return message; }

	// Nanoseconds for one block; with `jump`, the host locates somewhere else first.
	double timeBlock (bool jump)
	{
		if (jump)
		{
			jumps = (jumps + 1) % 7;
			instance->transport ().locate (1.25 + jumps);
		}
		const Clock::time_point start = Clock::now ();
		instance->process (buffers, blockSize);
		const Clock::time_point end = Clock::now ();
		if (++blocks % timerTick () == 0)
			runLoop.advance (10);
		return std::chrono::duration<double, std::nano> (end - start).count ();
	}

private:
	int timerTick () const
	{
		return std::max (1, static_cast<int> (instance->setup ().sampleRate / 100 / blockSize));
	}
	void runSeconds (double seconds)
	{
		const auto count = static_cast<int> (seconds * instance->setup ().sampleRate / blockSize) + 1;
		for (int i = 0; i < count; ++i)
			timeBlock (false);
	}

	Steinberg::int32 blockSize;
	bw3host::RunLoop runLoop;
	std::shared_ptr<bw3host::Module> module;
	std::unique_ptr<bw3host::PluginInstance> instance;
	bw3host::AudioBuffers<float> buffers;
	std::string message;
	int blocks = 0;
	int jumps = 0;
};

void reportPercentiles (benchmark::State& state, std::vector<double>& times)
{
	if (times.empty ())
		return;
	std::sort (times.begin (), times.end ());
	const auto at = [&times] (double fraction) {
		return times[std::min (times.size () - 1, static_cast<size_t> (fraction * static_cast<double> (times.size ())))];
	};
	state.counters["p50 ns"] = at (0.5);
	state.counters["p99 ns"] = at (0.99);
	state.counters["max ns"] = times.back ();
}

void warm (benchmark::State& state, bool jump)
{
	LoopingInstance looping (static_cast<double> (state.range (0)), static_cast<Steinberg::int32> (state.range (1)));
	if (!looping.ready ())
	{
		state.SkipWithError (looping.error ().c_str ());
		return;
	}
	std::vector<double> times;
	for (auto _ : state)
	{
		const double nanoseconds = looping.timeBlock (jump);
		state.SetIterationTime (nanoseconds * 1e-9);
		times.push_back (nanoseconds);
	}
	reportPercentiles (state, times);
}

void fresh (benchmark::State& state)
{
	std::vector<double> times;
	for (auto _ : state)
	{
		LoopingInstance looping (static_cast<double> (state.range (0)), static_cast<Steinberg::int32> (state.range (1)));
		if (!looping.ready ())
		{
			state.SkipWithError (looping.error ().c_str ());
			return;
		}
		const double nanoseconds = looping.timeBlock (true);
		state.SetIterationTime (nanoseconds * 1e-9);
		times.push_back (nanoseconds);
	}
	reportPercentiles (state, times);
}

void arguments (benchmark::internal::Benchmark* bench)
{
	for (const int64_t rate : {44100, 96000})
	{
		for (const int64_t block : {32, 512})
			bench->Args ({rate, block});
	}
	bench->ArgNames ({"rate", "block"});
	bench->UseManualTime ();
}

BENCHMARK_CAPTURE (warm, steady, false)->Apply (arguments)->Iterations (20000);
BENCHMARK_CAPTURE (warm, resync, true)->Apply (arguments)->Iterations (20000);
BENCHMARK (fresh)->Apply (arguments)->Iterations (20);

} // namespace

BENCHMARK_MAIN ();
