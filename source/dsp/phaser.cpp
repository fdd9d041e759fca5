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
	float y = MultiplyAdd::apply (zm1, feedback, in);
	for (auto stage = stages.rbegin (); stage != stages.rend (); ++stage)
	{
		stage->a1 = a1;
		const float out = MultiplyAdd::apply (-stage->a1, y, stage->zm1);
		stage->zm1 = MultiplyAdd::apply (stage->a1, out, y);
		y = out;
	}
	zm1 = y;
	return MultiplyAdd::apply (y, depth, in);
}

struct Pair
{
	float& left;
	float& right;
	float leftA1;
	float rightA1;
};

void updateRounded (std::array<Phaser::Stage, 6>& stages, float& zm1, float feedback, float depth, const Pair& pair)
{
	pair.left = update<Rounded> (stages, zm1, feedback, depth, pair.left, pair.leftA1);
	pair.right = update<Rounded> (stages, zm1, feedback, depth, pair.right, pair.rightA1);
}

#if defined(__x86_64__)
__attribute__ ((target ("fma"))) void updateFused (std::array<Phaser::Stage, 6>& stages, float& zm1, float feedback,
                                                   float depth, const Pair& pair)
{
	pair.left = update<Fused> (stages, zm1, feedback, depth, pair.left, pair.leftA1);
	pair.right = update<Fused> (stages, zm1, feedback, depth, pair.right, pair.rightA1);
}
#endif

} // namespace

Phaser::MultiplyAdd Phaser::fastestMultiplyAdd ()
{
#if defined(__x86_64__)
	return __builtin_cpu_supports ("fma") ? MultiplyAdd::kFused : MultiplyAdd::kRounded;
#else
	return MultiplyAdd::kRounded;
#endif
}

Phaser::Phaser (MultiplyAdd arithmetic)
: multiplyAdd (arithmetic == MultiplyAdd::kFused ? fastestMultiplyAdd () : MultiplyAdd::kRounded)
{}

void Phaser::process (float x, float& left, float& right)
{
	depth = x;
	const float hertz = std::max (1.5f * x, 0.1f);
	lfoInc = hertz / 44100.f * kTwoPi;
	const float leftA1 = coefficientAt (lfoPhase);
	const float rightPhase = advanced (lfoPhase);
	const Pair pair {left, right, leftA1, coefficientAt (rightPhase)};
	lfoPhase = advanced (rightPhase);
#if defined(__x86_64__)
	if (multiplyAdd == MultiplyAdd::kFused)
	{
		updateFused (stages, zm1, feedback, depth, pair);
		return;
	}
#endif
	updateRounded (stages, zm1, feedback, depth, pair);
}

float Phaser::advanced (float phase) const
{
	const float next = phase + lfoInc;
	return next >= kTwoPi ? next - kTwoPi : next;
}

float Phaser::coefficientAt (float phase)
{
	const float d = dmin + (dmax - dmin) * (sweepSine.at (phase) + 1.f) * 0.5f;
	return (1.f - d) / (1.f + d);
}

} // namespace bw3
