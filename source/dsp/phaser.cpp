/*
 * process sets depth and sweep rate, then dispatches to runFused or runRounded, which instantiate
 * run with a multiply-add policy chosen at construction. run keeps the state in locals, computes
 * one all-pass coefficient per channel from the rotating sine, and writes the state back at the
 * end.
 */
#include "dsp/phaser.h"

#include <algorithm>

namespace bw3 {

namespace {

constexpr float kTwoPi = 6.28318f;

struct Rounded
{
	[[gnu::always_inline]] static float apply (float a, float b, float c) { return a * b + c; }
};

struct Fused
{
	[[gnu::always_inline]] static float apply (float a, float b, float c) { return __builtin_fmaf (a, b, c); }
};

// One channel through the stages, from the sixth to the first, every stage taking coefficient a1.
template <typename MultiplyAdd>
[[gnu::always_inline]] inline float update (std::array<Phaser::Stage, 6>& stages, float& zm1, float feedback,
                                            float depth, float in, float a1)
{
	// The previous output, scaled by feedback, is added to the input before the chain.
	float y = MultiplyAdd::apply (zm1, feedback, in);
	for (auto stage = stages.rbegin (); stage != stages.rend (); ++stage)
	{
		stage->a1 = a1;
		const float out = MultiplyAdd::apply (-stage->a1, y, stage->zm1);
		stage->zm1 = MultiplyAdd::apply (stage->a1, out, y);
		y = out;
	}
	zm1 = y;
	// The chain's output is mixed onto the dry input with depth as its gain.
	return MultiplyAdd::apply (y, depth, in);
}

} // namespace

Phaser::MultiplyAdd Phaser::fastestMultiplyAdd ()
{
#if defined(__x86_64__)
	// Checked at run time on x86-64; elsewhere the rounded path is used.
	return __builtin_cpu_supports ("fma") ? MultiplyAdd::kFused : MultiplyAdd::kRounded;
#else
	return MultiplyAdd::kRounded;
#endif
}

Phaser::Phaser (MultiplyAdd arithmetic)
: multiplyAdd (arithmetic == MultiplyAdd::kFused ? fastestMultiplyAdd () : MultiplyAdd::kRounded)
{}

void Phaser::process (float x, float* left, float* right, int count)
{
	depth = x;
	// For example, x = 0.5 gives 0.75 Hz and x = 0 gives the 0.1 Hz floor; the increment is
	// radians per sample at 44.1 kHz.
	const float hertz = std::max (1.5f * x, 0.1f);
	lfoInc = hertz / 44100.f * kTwoPi;
	if (multiplyAdd == MultiplyAdd::kFused)
		runFused (left, right, count);
	else
		runRounded (left, right, count);
}

template <typename MultiplyAdd>
[[gnu::always_inline]] inline void Phaser::run (float* left, float* right, int count)
{
	// The state lives in locals during the run, where it can stay in registers.
	std::array<Stage, 6> chain = stages;
	RotatingSine sine = sweepSine;
	float last = zm1;
	float phase = lfoPhase;
	const float increment = lfoInc;
	const float feedbackGain = feedback;
	const float depthGain = depth;
	const auto advanced = [increment] (float from) {
		const float next = from + increment;
		return next >= kTwoPi ? next - kTwoPi : next;
	};
	for (int k = 0; k < count; ++k)
	{
		const float leftA1 = coefficientAt (sine, phase);
		const float rightPhase = advanced (phase);
		const float rightA1 = coefficientAt (sine, rightPhase);
		// The phase advances once per channel, so the right channel's sweep is one step ahead of
		// the left's.
		phase = advanced (rightPhase);
		left[k] = update<MultiplyAdd> (chain, last, feedbackGain, depthGain, left[k], leftA1);
		right[k] = update<MultiplyAdd> (chain, last, feedbackGain, depthGain, right[k], rightA1);
	}
	stages = chain;
	sweepSine = sine;
	zm1 = last;
	lfoPhase = phase;
}

void Phaser::runRounded (float* left, float* right, int count) { run<Rounded> (left, right, count); }

#if defined(__x86_64__)
// The target attribute lets this function use FMA instructions whatever the file's compile flags.
__attribute__ ((target ("fma"))) void Phaser::runFused (float* left, float* right, int count)
{
	run<Fused> (left, right, count);
}
#else
void Phaser::runFused (float* left, float* right, int count) { run<Rounded> (left, right, count); }
#endif

float Phaser::coefficientAt (RotatingSine& sine, float phase) const
{
	// Maps the sine's -1..1 onto dmin..dmax; at -1, d = 440/22050 ≈ 0.020 gives a1 ≈ 0.961.
	const float d = dmin + (dmax - dmin) * (sine.at (phase) + 1.f) * 0.5f;
	return (1.f - d) / (1.f + d);
}

} // namespace bw3
