// Time per block of the loop engine through the VST 2 adapter (processReplacing) next to the same
// engine through the VST 3 process call, from a fresh instance (the first blocks after resume) and
// warm (after a minute of audio). Counters in microseconds per 512-sample block at 44.1 kHz: p50,
// p99 and the maximum. The scene: transport playing, slot 1 looping a bar with the Phaser on.

#include "host/module.h"
#include "host/plugininstance.h"
#include "host/runloop.h"
#include "host/vst2effect.h"
#include "host/vst2module.h"

#include "paramids.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

constexpr int32_t kBlock = 512;
constexpr int kMeasuredBlocks = 2000;
constexpr int kWarmUpBlocks = 5200; // about a minute

using Clock = std::chrono::steady_clock;

void fill (bw3host::AudioBuffers<float>& buffers, int block)
{
	for (int32_t i = 0; i < kBlock; ++i)
	{
		const float sample = 0.5f * std::sin (0.01f * static_cast<float> (block * kBlock + i));
		buffers.input (0)[i] = sample;
		buffers.input (1)[i] = sample;
	}
}

// Runs `warmUp` blocks untimed, then times `kMeasuredBlocks` blocks and reports their percentiles.
void measure (benchmark::State& state, int warmUp, const std::function<void (int block)>& processBlock)
{
	std::vector<double> micros;
	micros.reserve (kMeasuredBlocks);
	for (auto _ : state)
	{
		for (int block = 0; block < warmUp; ++block)
			processBlock (block);
		for (int block = warmUp; block < warmUp + kMeasuredBlocks; ++block)
		{
			const auto start = Clock::now ();
			processBlock (block);
			micros.push_back (std::chrono::duration<double, std::micro> (Clock::now () - start).count ());
		}
	}
	std::sort (micros.begin (), micros.end ());
	state.counters["p50_us"] = micros[micros.size () / 2];
	state.counters["p99_us"] = micros[micros.size () * 99 / 100];
	state.counters["max_us"] = micros.back ();
}

// The scene's parameter changes, by block: loop 1 on after a few beats, the Phaser from the start.
template <typename SetParameter>
void sceneChanges (int block, SetParameter set)
{
	if (block == 0)
	{
		set (bw3::kLoopFxOn, 1.0);
		set (bw3::kLoopFxType, 0.8);
	}
	if (block == 200)
		set (bw3::kLoopOn, 1.0);
}

void vst2 (benchmark::State& state, int warmUp)
{
	std::string error;
	auto module = bw3host::Vst2Module::load (BW3_BUNDLE_PATH, error);
	auto effect = module ? bw3host::Vst2Effect::create (module, error) : nullptr;
	if (!effect || !effect->resume (44100, kBlock))
	{
		state.SkipWithError (error.c_str ());
		return;
	}
	effect->transport ().setPlaying (true);
	bw3host::AudioBuffers<float> buffers (2, 2, kBlock);
	measure (state, warmUp, [&] (int block) {
		sceneChanges (block,
		              [&] (int32_t index, double value) { effect->setParameter (index, static_cast<float> (value)); });
		fill (buffers, block);
		effect->process (buffers.inputPointers (), buffers.outputPointers (), kBlock);
	});
}

void vst3 (benchmark::State& state, int warmUp)
{
	std::string error;
	bw3host::RunLoop runLoop;
	auto module = bw3host::Module::load (BW3_BUNDLE_PATH, error);
	auto instance = module ? bw3host::PluginInstance::create (module, runLoop, error) : nullptr;
	if (!instance || instance->start ({44100.0, kBlock}) != Steinberg::kResultOk)
	{
		state.SkipWithError (error.c_str ());
		return;
	}
	instance->transport ().setPlaying (true);
	bw3host::AudioBuffers<float> buffers (2, 2, kBlock);
	measure (state, warmUp, [&] (int block) {
		sceneChanges (block,
		              [&] (Steinberg::Vst::ParamID id, double value) { instance->inputChanges ().add (id, 0, value); });
		fill (buffers, block);
		instance->process (buffers, kBlock);
	});
}

BENCHMARK_CAPTURE (vst2, fresh, 0)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (vst3, fresh, 0)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (vst2, warm, kWarmUpBlocks)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (vst3, warm, kWarmUpBlocks)->Iterations (1)->Unit (benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN ();
