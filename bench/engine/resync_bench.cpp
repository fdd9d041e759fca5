// Cost of one block of the loop engine through the built bundle while a loop plays: a steady
// block, whose grid comes from the host's position, against a block that starts with a click on
// the timeline (a resync of the read position with its crossfade). Each block is timed on its own;
// the counters give p50, p99 and the maximum in nanoseconds per block. "warm" runs many blocks on
// one instance; "fresh" times the first resync of each newly made instance.

#include "enginedriver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using bw3bench::EngineDriver;
using bw3bench::Scene;
using Clock = std::chrono::steady_clock;

// Nanoseconds for one block; with `jump`, the host locates somewhere else first.
double timeBlock (EngineDriver& driver, bool jump, int& blocks)
{
	if (jump)
		driver.transport ().locate (1.25 + blocks % 7);
	const Clock::time_point start = Clock::now ();
	driver.processBlock ();
	const Clock::time_point end = Clock::now ();
	++blocks;
	driver.runMainThreadWhenDue ();
	return std::chrono::duration<double, std::nano> (end - start).count ();
}

void reportPercentiles (benchmark::State& state, std::vector<double>& times)
{
	if (times.empty ())
		return;
	std::sort (times.begin (), times.end ());
	const auto at = [&times] (double fraction) {
		return times[std::min (times.size () - 1,
		                       static_cast<size_t> (fraction * static_cast<double> (times.size ())))];
	};
	state.counters["p50 ns"] = at (0.5);
	state.counters["p99 ns"] = at (0.99);
	state.counters["max ns"] = times.back ();
}

void warm (benchmark::State& state, bool jump)
{
	EngineDriver driver (static_cast<double> (state.range (0)), static_cast<Steinberg::int32> (state.range (1)));
	if (!driver.ready ())
	{
		state.SkipWithError (driver.error ().c_str ());
		return;
	}
	driver.enter (Scene::kLooping);
	std::vector<double> times;
	int blocks = 0;
	for (auto _ : state)
	{
		const double nanoseconds = timeBlock (driver, jump, blocks);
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
		EngineDriver driver (static_cast<double> (state.range (0)), static_cast<Steinberg::int32> (state.range (1)));
		if (!driver.ready ())
		{
			state.SkipWithError (driver.error ().c_str ());
			return;
		}
		driver.enter (Scene::kLooping);
		int blocks = 0;
		const double nanoseconds = timeBlock (driver, true, blocks);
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
