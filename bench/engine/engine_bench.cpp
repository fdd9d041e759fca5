// Cost per sample of the loop engine in its states, through the built bundle: bypass, transport
// stopped, looping without effect, each effect, and the heaviest case (all four slots' sequencers
// running on every track, with the Hipass or the Phaser on). Arguments: sample rate, block size.
// The "ns/sample" counter is the figure to read; 1 % of a core at 96 kHz is about 104 ns per sample.

#include "enginedriver.h"

#include <benchmark/benchmark.h>

namespace {

using bw3bench::EngineDriver;
using bw3bench::Scene;

void engine (benchmark::State& state, Scene scene)
{
	const auto sampleRate = static_cast<double> (state.range (0));
	const auto blockSize = static_cast<Steinberg::int32> (state.range (1));
	EngineDriver driver (sampleRate, blockSize);
	if (!driver.ready ())
	{
		state.SkipWithError (driver.error ().c_str ());
		return;
	}
	driver.enter (scene);
	for (auto _ : state)
	{
		driver.processBlock ();
		if (driver.mainThreadDue ())
		{
			state.PauseTiming ();
			driver.runMainThread ();
			state.ResumeTiming ();
		}
	}
	const auto samples = static_cast<double> (state.iterations ()) * blockSize;
	state.counters["ns/sample"] =
	    benchmark::Counter (samples * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void arguments (benchmark::internal::Benchmark* bench)
{
	for (const int64_t rate : {44100, 96000})
	{
		for (const int64_t block : {32, 512})
			bench->Args ({rate, block});
	}
	bench->ArgNames ({"rate", "block"});
}

BENCHMARK_CAPTURE (engine, bypass, Scene::kBypass)->Apply (arguments);
BENCHMARK_CAPTURE (engine, stopped, Scene::kStopped)->Apply (arguments);
BENCHMARK_CAPTURE (engine, looping, Scene::kLooping)->Apply (arguments);
BENCHMARK_CAPTURE (engine, gate, Scene::kGate)->Apply (arguments);
BENCHMARK_CAPTURE (engine, bitReducer, Scene::kBitReducer)->Apply (arguments);
BENCHMARK_CAPTURE (engine, autopan, Scene::kAutopan)->Apply (arguments);
BENCHMARK_CAPTURE (engine, hipass, Scene::kHipass)->Apply (arguments);
BENCHMARK_CAPTURE (engine, phaser, Scene::kPhaser)->Apply (arguments);
BENCHMARK_CAPTURE (engine, timeExpand, Scene::kTimeExpand)->Apply (arguments);
BENCHMARK_CAPTURE (engine, heaviestHipass, Scene::kHeaviestHipass)->Apply (arguments);
BENCHMARK_CAPTURE (engine, heaviestPhaser, Scene::kHeaviestPhaser)->Apply (arguments);

} // namespace

BENCHMARK_MAIN ();
