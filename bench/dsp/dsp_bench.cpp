// Cost of the per-sample primitives: "PerSample" runs one sample per iteration, "Block512" one
// block of 512 samples, so each figure is the time per sample or per block.
#include "dsp/chighlifefilter.h"
#include "dsp/cparamsmooth.h"
#include "dsp/crossfader2.h"
#include "dsp/phaser.h"
#include "sequencer/stepsequencer.h"

#include <benchmark/benchmark.h>

#include <array>

using namespace bw3;

namespace {

// Samples per iteration of every Block512 benchmark.
constexpr int kBlock = 512;

// A crossfader that is always fading, as it is right after every switch.
class RunningFade
{
public:
	RunningFade () { fader.setFadeOutBuffer (0.8f, -0.8f); }

	// Starts a new fade whenever the last one has ended, so every timed sample is mid-fade.
	void sample (float& left, float& right)
	{
		if (!fader.isFading ())
			fader.start ();
		fader.process (left, right);
	}

private:
	Crossfader2 fader;
};

void crossfaderPerSample (benchmark::State& state)
{
	RunningFade fade;
	float left = 0.5f;
	float right = -0.5f;
	for (auto _ : state)
	{
		// left and right go back through the fader each iteration, so each sample depends on the
		// one before.
		fade.sample (left, right);
		benchmark::DoNotOptimize (left);
		benchmark::DoNotOptimize (right);
	}
}

void crossfaderBlock512 (benchmark::State& state)
{
	RunningFade fade;
	std::array<float, kBlock> left {};
	std::array<float, kBlock> right {};
	for (auto _ : state)
	{
		for (int i = 0; i < kBlock; ++i)
			fade.sample (left[i], right[i]);
		benchmark::DoNotOptimize (left.data ());
		// ClobberMemory makes the stores to both arrays count as observed, so the loop can't be
		// dropped.
		benchmark::ClobberMemory ();
	}
}

void smootherPerSample (benchmark::State& state)
{
	CParamSmooth smoother (60.f, 44100.f);
	float target = 1.f;
	for (auto _ : state)
	{
		// Hiding the target from the compiler keeps it from folding the smoother's run toward a
		// known constant.
		benchmark::DoNotOptimize (target);
		benchmark::DoNotOptimize (smoother.process (target));
	}
}

void smootherBlock512 (benchmark::State& state)
{
	CParamSmooth smoother (60.f, 44100.f);
	float target = 1.f;
	for (auto _ : state)
	{
		benchmark::DoNotOptimize (target);
		// Summing uses every result of the block, so no call can be dropped.
		float sum = 0.f;
		for (int i = 0; i < kBlock; ++i)
			sum += smoother.process (target);
		benchmark::DoNotOptimize (sum);
	}
}

void filterPerSample (benchmark::State& state)
{
	CHighLifeFilter filter;
	float input = 0.25f;
	for (auto _ : state)
	{
		benchmark::DoNotOptimize (input);
		benchmark::DoNotOptimize (filter.work (input, 0.3f, 0.5f, CHighLifeFilter::kHighPass));
	}
}

void filterBlock512 (benchmark::State& state)
{
	CHighLifeFilter filter;
	std::array<float, kBlock> samples {};
	for (int i = 0; i < kBlock; ++i)
		samples[i] = (i % 64) / 32.f - 1.f;
	for (auto _ : state)
	{
		// The samples are filtered in place, so from the second iteration on the filter works on
		// its own previous output rather than on the ramp.
		for (float& sample : samples)
			sample = filter.work (sample, 0.3f, 0.5f, CHighLifeFilter::kHighPass);
		benchmark::DoNotOptimize (samples.data ());
		benchmark::ClobberMemory ();
	}
}

// One stereo pair per sample through the phaser, with either multiply-add (fused falls back to
// rounded on processors without it).
void phaserBlock512 (benchmark::State& state, Phaser::MultiplyAdd arithmetic)
{
	Phaser phaser (arithmetic);
	std::array<float, kBlock> left {};
	std::array<float, kBlock> right {};
	for (int i = 0; i < kBlock; ++i)
	{
		left[i] = (i % 64) / 32.f - 1.f;
		// The right channel is the left inverted, so the two channels of the pair differ.
		right[i] = -left[i];
	}
	for (auto _ : state)
	{
		for (int i = 0; i < kBlock; ++i)
			phaser.process (0.6f, left[i], right[i]);
		benchmark::DoNotOptimize (left.data ());
		benchmark::DoNotOptimize (right.data ());
		benchmark::ClobberMemory ();
	}
}

// The four tracks of one slot, at 120 BPM and 44.1 kHz.
void sequencerPerSample (benchmark::State& state)
{
	StepSequencer sequencer;
	sequencer.updateTempo (120.0, 44100.0);
	for (auto _ : state)
	{
		// One sample's advance per iteration; reading track 0's step keeps the call's work
		// observable.
		sequencer.process (1);
		benchmark::DoNotOptimize (sequencer.getTrackFifoStep (0));
	}
}

void sequencerBlock512 (benchmark::State& state)
{
	StepSequencer sequencer;
	sequencer.updateTempo (120.0, 44100.0);
	for (auto _ : state)
	{
		// The same read after a whole block makes this figure the cost of 512 samples.
		sequencer.process (kBlock);
		benchmark::DoNotOptimize (sequencer.getTrackFifoStep (0));
	}
}

} // namespace

BENCHMARK (crossfaderPerSample);
BENCHMARK (crossfaderBlock512);
BENCHMARK (smootherPerSample);
BENCHMARK (smootherBlock512);
BENCHMARK (filterPerSample);
BENCHMARK (filterBlock512);
// The two captures run the same loop and are named rounded and fused after the arithmetic they
// use.
BENCHMARK_CAPTURE (phaserBlock512, rounded, Phaser::MultiplyAdd::kRounded);
BENCHMARK_CAPTURE (phaserBlock512, fused, Phaser::MultiplyAdd::kFused);
BENCHMARK (sequencerPerSample);
BENCHMARK (sequencerBlock512);

// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN ();
