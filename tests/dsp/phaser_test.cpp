#include "dsp/phaser.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

using namespace bw3;

namespace {

using MultiplyAdd = Phaser::MultiplyAdd;

// Both ways where the processor can fuse, else the rounded one alone.
std::vector<MultiplyAdd> arithmetics ()
{
	if (Phaser::fastestMultiplyAdd () == MultiplyAdd::kFused)
		return {MultiplyAdd::kRounded, MultiplyAdd::kFused};
	return {MultiplyAdd::kRounded};
}

// The phaser as defined: each channel's update works out its own coefficient from the exact sine
// of the sweep phase, then moves the sweep on; single precision throughout.
class ReferencePhaser
{
public:
	explicit ReferencePhaser (MultiplyAdd arithmetic)
	: fused (arithmetic == MultiplyAdd::kFused)
	{}

	void process (float x, float& left, float& right)
	{
		depth = x;
		lfoInc = (1.5f * x < 0.1f ? 0.1f : 1.5f * x) / 44100.f * 6.28318f;
		left = update (left);
		right = update (right);
	}

private:
	float multiplyAdd (float a, float b, float c) const { return fused ? std::fma (a, b, c) : a * b + c; }

	float update (float in)
	{
		const auto sine = static_cast<float> (std::sin (static_cast<double> (lfoPhase)));
		const float d = dmin + (dmax - dmin) * (sine + 1.f) * 0.5f;
		lfoPhase += lfoInc;
		if (lfoPhase >= 6.28318f)
			lfoPhase -= 6.28318f;
		const float a1 = (1.f - d) / (1.f + d);
		float y = multiplyAdd (zm1, feedback, in);
		for (int stage = 5; stage >= 0; --stage)
		{
			const float out = multiplyAdd (-a1, y, stageZm1[stage]);
			stageZm1[stage] = multiplyAdd (a1, out, y);
			y = out;
		}
		zm1 = y;
		return multiplyAdd (y, depth, in);
	}

	bool fused;
	std::array<float, 6> stageZm1 {};
	float dmin = 440.f / 22050.f;
	float dmax = 1600.f / 22050.f;
	float feedback = 0.7f;
	float lfoPhase = 0;
	float lfoInc = 0;
	float depth = 1;
	float zm1 = 0;
};

// Largest difference between the phaser and the reference over a noise input, with the effect
// value for each sample from xAt.
template <typename XAt>
float largestDifference (MultiplyAdd arithmetic, int samples, XAt xAt)
{
	Phaser phaser (arithmetic);
	ReferencePhaser reference (arithmetic);
	std::mt19937 random (7);
	std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
	float largest = 0;
	for (int i = 0; i < samples; ++i)
	{
		const float x = xAt (i);
		float left = noise (random);
		float right = noise (random);
		float expectedLeft = left;
		float expectedRight = right;
		phaser.process (x, left, right);
		reference.process (x, expectedLeft, expectedRight);
		largest = std::max ({largest, std::fabs (left - expectedLeft), std::fabs (right - expectedRight)});
	}
	return largest;
}

// The coefficient of a neighbouring sweep phase, a stale plan, left and right swapped or the
// wrong rounding move the output by as little as 6e-8, so nothing short of equality will do. On
// these runs the phaser's rotated sine rounds like the exact one at every phase.
TEST (Phaser, FollowsTheDefinitionAtASteadyEffectValue)
{
	for (const MultiplyAdd arithmetic : arithmetics ())
	{
		for (const float x : {0.05f, 0.6f, 1.f})
		{
			EXPECT_EQ (largestDifference (arithmetic, 100000, [x] (int) { return x; }), 0.f)
			    << "x " << x << (arithmetic == MultiplyAdd::kFused ? ", fused" : "");
		}
	}
}

TEST (Phaser, FollowsTheDefinitionWhileTheEffectValueMoves)
{
	std::mt19937 random (11);
	std::uniform_real_distribution<float> value (0.f, 1.f);
	std::vector<float> xs (100000);
	float x = 0.5f;
	for (size_t i = 0; i < xs.size (); ++i)
	{
		// A new value every few samples, as sequencer steps and automation bring them.
		if (i % 37 == 0)
			x = i % 3 == 0 ? 0.f : value (random);
		xs[i] = x;
	}
	for (const MultiplyAdd arithmetic : arithmetics ())
		EXPECT_EQ (largestDifference (arithmetic, static_cast<int> (xs.size ()), [&xs] (int i) { return xs[i]; }), 0.f);
}

// A run of pairs goes through as the same pairs one by one would: runs of several lengths, the
// effect value changing between them.
TEST (Phaser, ARunOfPairsIsThePairsOneByOne)
{
	for (const MultiplyAdd arithmetic : arithmetics ())
	{
		Phaser byRuns (arithmetic);
		Phaser byPairs (arithmetic);
		std::mt19937 random (3);
		std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
		for (const int length : {1, 64, 7, 500, 2, 64})
		{
			const float x = 0.1f + 0.0015f * static_cast<float> (length);
			std::vector<float> left (static_cast<size_t> (length));
			std::vector<float> right (static_cast<size_t> (length));
			for (int k = 0; k < length; ++k)
			{
				left[static_cast<size_t> (k)] = noise (random);
				right[static_cast<size_t> (k)] = noise (random);
			}
			std::vector<float> expectedLeft = left;
			std::vector<float> expectedRight = right;
			byRuns.process (x, left.data (), right.data (), length);
			for (size_t k = 0; k < left.size (); ++k)
			{
				byPairs.process (x, expectedLeft[k], expectedRight[k]);
				ASSERT_EQ (left[k], expectedLeft[k]) << "run of " << length << ", pair " << k;
				ASSERT_EQ (right[k], expectedRight[k]) << "run of " << length << ", pair " << k;
			}
		}
	}
}

TEST (Phaser, AtZeroPassesTheInputUnchanged)
{
	for (const MultiplyAdd arithmetic : arithmetics ())
	{
		Phaser phaser (arithmetic);
		for (int i = 0; i < 1000; ++i)
		{
			const float in = std::sin (0.01f * i);
			float left = in;
			float right = -in;
			phaser.process (0.f, left, right);
			ASSERT_EQ (left, in) << i;
			ASSERT_EQ (right, -in) << i;
		}
	}
}

} // namespace
