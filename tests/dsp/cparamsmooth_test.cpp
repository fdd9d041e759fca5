/*
 * Tests CParamSmooth, a one-pole smoother built from a time in milliseconds and a sample rate. The
 * step-response tests read the pole from the first two outputs, check a monotonic rise that
 * settles within the smoothing time, check pass-through for zero or negative settings, and check
 * that init restarts the state from zero.
 */
#include "dsp/cparamsmooth.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace bw3;

namespace {

struct PoleCase
{
	float timeMs;
	float sampleRate;
	// The expected poles match exp(-2π / samples), where samples is time × rate / 1000, e.g. 4 ms
	// at 44100 Hz is 176.4 samples and gives exp(-2π / 176.4) ≈ 0.965008.
	double expectedPole;
};

std::ostream& operator<< (std::ostream& os, const PoleCase& c)
{
	return os << c.timeMs << " ms at " << c.sampleRate << " Hz";
}

class ParamSmoothPole : public testing::TestWithParam<PoleCase>
{};

// From z = 0 a unit step gives b, then b + a·b: that exposes both coefficients.
TEST_P (ParamSmoothPole, StepResponseRevealsCoefficients)
{
	const auto& c = GetParam ();
	CParamSmooth smoother (c.timeMs, c.sampleRate);
	const float first = smoother.process (1.f);
	const float second = smoother.process (1.f);
	// The first output is b = 1 - a, so 1 - first recovers the pole a.
	EXPECT_NEAR (1.0 - first, c.expectedPole, 1e-6);
	// The second step adds a · b, and dividing by b leaves a again.
	EXPECT_NEAR ((second - first) / first, c.expectedPole, 1e-5);
}

INSTANTIATE_TEST_SUITE_P (TimesAndRates, ParamSmoothPole,
                          testing::Values (PoleCase {4.f, 44100.f, 0.965008}, PoleCase {60.f, 48000.f, 0.997821},
                                           PoleCase {80.f, 48000.f, 0.998365}, PoleCase {60.f, 44100.f, 0.997628},
                                           PoleCase {80.f, 44100.f, 0.998221}));

TEST (ParamSmooth, UnitStepRisesMonotonicallyWithoutOvershootAndSettlesWithinSmoothingTime)
{
	CParamSmooth smoother (60.f, 48000.f);
	float previous = 0.f;
	for (int i = 0; i < 2880; ++i) // 60 ms at 48 kHz
	{
		const float out = smoother.process (1.f);
		ASSERT_GT (out, previous) << "at " << i;
		ASSERT_LE (out, 1.f) << "at " << i;
		previous = out;
	}
	// After 2880 samples the output is 1 - a^2880 ≈ 1 - e^(-2π) ≈ 0.998 with a = 0.997821.
	EXPECT_NEAR (previous, 0.998, 0.001);
}

struct PassThroughCase
{
	float timeMs;
	float sampleRate;
};

std::ostream& operator<< (std::ostream& os, const PassThroughCase& c)
{
	return os << c.timeMs << " ms at " << c.sampleRate << " Hz";
}

class ParamSmoothPassThrough : public testing::TestWithParam<PassThroughCase>
{};

TEST_P (ParamSmoothPassThrough, DegenerateTimeOrRatePassesInputThrough)
{
	CParamSmooth smoother (GetParam ().timeMs, GetParam ().sampleRate);
	for (const float x : {0.3f, -2.f, 1.f, 0.f})
		EXPECT_EQ (smoother.process (x), x);
}

// A zero time, a zero rate and a negative time each make the smoother return its input unchanged.
INSTANTIATE_TEST_SUITE_P (Degenerate, ParamSmoothPassThrough,
                          testing::Values (PassThroughCase {0.f, 44100.f}, PassThroughCase {4.f, 0.f},
                                           PassThroughCase {-4.f, 44100.f}));

TEST (ParamSmooth, InitRestartsFromZero)
{
	CParamSmooth smoother (4.f, 44100.f);
	for (int i = 0; i < 1000; ++i)
		smoother.process (1.f);
	smoother.init (4.f, 44100.f);
	// Once init has run, the first output is 1 - a again, as from a fresh smoother.
	EXPECT_NEAR (smoother.process (1.f), 1.0 - 0.965008, 1e-6);
}

} // namespace
