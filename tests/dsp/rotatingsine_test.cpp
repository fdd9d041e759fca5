#include "dsp/rotatingsine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace bw3;

namespace {

float nearestSine (float phase) { return static_cast<float> (std::sin (static_cast<double> (phase))); }

// A phase swept as the phaser sweeps it: single-precision steps, wrapped at 6.28318.
struct SweepCase
{
	float increment;
	int steps;
};

TEST (RotatingSine, FollowsASweepWithinOneUnitOfTheNearestFloat)
{
	// 0.1 Hz (the slowest sweep, one wrap in 441,000 steps), 0.9 Hz and 1.5 Hz for 44.1 kHz.
	const SweepCase cases[] = {
	    {0.1f / 44100.f * 6.28318f, 450000}, {0.9f / 44100.f * 6.28318f, 200000}, {1.5f / 44100.f * 6.28318f, 200000}};
	for (const SweepCase& c : cases)
	{
		RotatingSine sine;
		float phase = 0;
		int notNearest = 0;
		for (int i = 0; i < c.steps; ++i)
		{
			const float expected = nearestSine (phase);
			const float actual = sine.at (phase);
			if (actual != expected)
			{
				++notNearest;
				// One unit in the last place, or near the zeros a few units of a tiny value.
				const float unit = std::nextafter (std::fabs (expected), 2.f) - std::fabs (expected);
				ASSERT_LE (std::fabs (actual - expected), std::max (unit, 1e-9f))
				    << "step " << i << ", phase " << phase;
			}
			phase += c.increment;
			if (phase >= 6.28318f)
				phase -= 6.28318f;
		}
		EXPECT_LT (notNearest, c.steps / 100) << c.increment;
	}
}

TEST (RotatingSine, JumpsAndRepeatsGiveTheSineOfThePhaseAsked)
{
	RotatingSine sine;
	const float phases[] = {0.f, 0.f, 3.f, 3.f, 1.f, 1.0001f, 6.2f, 0.5f, -2.f, 0.25f, 0.2501f};
	for (const float phase : phases)
		EXPECT_NEAR (sine.at (phase), nearestSine (phase), 1e-9f) << phase;
	EXPECT_TRUE (std::isnan (sine.at (NAN)));
	EXPECT_NEAR (sine.at (2.f), nearestSine (2.f), 1e-9f) << "a NaN does not stick";
}

} // namespace
