/*
 * Drives CHighLifeFilter one sample at a time through work (input, cutoff, resonance, mode). The
 * tests check the frequency shape of each of the four modes by measuring sine gains, the output on
 * silence against a noise bound, DC blocking in high pass, held output at zero cutoff, modes
 * outside 1 to 4 that output zero while the state still runs, and clear_filter. Each test builds
 * fresh filters, so no state carries over between them.
 */
#include "dsp/chighlifefilter.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace bw3;

namespace {

constexpr double kSampleRate = 44100.0;
constexpr float kMaxNoise = 2.2e-5f; // 31-bit noise × 1e-14

// Root-mean-square output over the second half of one second of a unit sine.
double sineGain (int mode, double frequency, float cutoff, float resonance)
{
	CHighLifeFilter filter;
	const int length = static_cast<int> (kSampleRate);
	double sumSquares = 0.0;
	for (int i = 0; i < length; ++i)
	{
		const auto in = static_cast<float> (std::sin (2.0 * M_PI * frequency * i / kSampleRate));
		const float out = filter.work (in, cutoff, resonance, mode);
		// Only the second half second is measured, so the filter's start-up transient does not
		// count toward the gain.
		if (i >= length / 2)
			sumSquares += static_cast<double> (out) * out;
	}
	// RMS times √2 gives peak amplitude, so a unit sine passed unchanged measures 1.0, e.g. RMS
	// 0.7071 × 1.4142 = 1.0.
	return std::sqrt (sumSquares / (length / 2)) * std::sqrt (2.0);
}

struct Range
{
	double low;
	double high;
};

// Allowed bands of peak gain for one mode at 100 Hz, at the cutoff and at 15 kHz.
struct ResponseCase
{
	int mode;
	Range at100Hz;
	Range atCutoff; // 2205 Hz
	Range at15kHz;
};

std::ostream& operator<< (std::ostream& os, const ResponseCase& c) { return os << "mode " << c.mode; }

class HighLifeFilterResponse : public testing::TestWithParam<ResponseCase>
{};

TEST_P (HighLifeFilterResponse, ShapesSpectrumByMode)
{
	const auto& c = GetParam ();
	const float cutoff = 0.1f; // 2 × 2205 Hz / 44100 Hz
	const float resonance = 0.1f;
	const auto expectIn = [] (double gain, Range range, const char* where) {
		EXPECT_GE (gain, range.low) << where;
		EXPECT_LE (gain, range.high) << where;
	};
	expectIn (sineGain (c.mode, 100.0, cutoff, resonance), c.at100Hz, "100 Hz");
	expectIn (sineGain (c.mode, 2205.0, cutoff, resonance), c.atCutoff, "2205 Hz");
	expectIn (sineGain (c.mode, 15000.0, cutoff, resonance), c.at15kHz, "15 kHz");
}

// The resonance feedback divides the low-pass pass band by 1 + r, r = 0.2747 here.
INSTANTIATE_TEST_SUITE_P (
    Modes, HighLifeFilterResponse,
    testing::Values (ResponseCase {CHighLifeFilter::kLowPass, {0.77, 0.80}, {0.3, 0.6}, {0.0, 0.05}},
                     ResponseCase {CHighLifeFilter::kHighPass, {0.0, 0.15}, {1.0, 2.0}, {0.95, 1.05}},
                     ResponseCase {CHighLifeFilter::kBandPass, {0.0, 0.1}, {0.9, 1.2}, {0.0, 0.05}},
                     ResponseCase {CHighLifeFilter::kBandPassMinusInput, {0.7, 0.85}, {0.9, 1.2}, {0.95, 1.05}}));

TEST (HighLifeFilter, SilentInputGivesOnlyTheNoiseFloor)
{
	// With the input at zero, each mode's output may not exceed four times the per-sample noise
	// bound at any of 10000 samples.
	for (const int mode : {1, 2, 3, 4})
	{
		CHighLifeFilter filter;
		for (int i = 0; i < 10000; ++i)
			ASSERT_LE (std::abs (filter.work (0.f, 0.5f, 0.f, mode)), 4 * kMaxNoise) << "mode " << mode << " at " << i;
	}
}

TEST (HighLifeFilter, HighPassBlocksConstantInput)
{
	CHighLifeFilter filter;
	// The first high-pass output on a unit step passes almost all of it; after 20000 more samples
	// the constant has decayed below 1e-3.
	const float first = filter.work (1.f, 0.1f, 0.5f, CHighLifeFilter::kHighPass);
	EXPECT_GT (first, 0.9f);
	float out = first;
	for (int i = 0; i < 20000; ++i)
		out = filter.work (1.f, 0.1f, 0.5f, CHighLifeFilter::kHighPass);
	EXPECT_LT (std::abs (out), 1e-3f);
}

TEST (HighLifeFilter, ZeroCutoffFreezesLowPassOutput)
{
	CHighLifeFilter filter;
	for (int i = 0; i < 200; ++i)
		filter.work (1.f, 0.5f, 0.f, CHighLifeFilter::kLowPass);
	const float held = filter.work (1.f, 0.f, 0.f, CHighLifeFilter::kLowPass);
	EXPECT_GT (held, 0.5f);
	// Exact equality for three different inputs, so at zero cutoff the output depends neither on
	// the input nor on anything else that changes per call.
	for (const float in : {-1.f, 0.f, 0.7f})
		EXPECT_EQ (filter.work (in, 0.f, 0.f, CHighLifeFilter::kLowPass), held);
}

class HighLifeFilterSilentMode : public testing::TestWithParam<int>
{};

TEST_P (HighLifeFilterSilentMode, ReturnsZeroButKeepsFilteringInTheBackground)
{
	const auto feed = [] (CHighLifeFilter& filter, int mode) {
		std::vector<float> outs;
		for (int i = 0; i < 100; ++i)
			outs.push_back (filter.work (i % 7 == 0 ? 1.f : -0.2f, 0.3f, 0.4f, mode));
		return outs;
	};

	CHighLifeFilter silent;
	for (const float out : feed (silent, GetParam ()))
		ASSERT_EQ (out, 0.f);

	CHighLifeFilter lowPass;
	feed (lowPass, CHighLifeFilter::kLowPass);

	// Both filters drew the same noise so far and draw the same next: only their memory can differ.
	const float fromSilent = silent.work (0.f, 0.3f, 0.4f, CHighLifeFilter::kLowPass);
	const float fromLowPass = lowPass.work (0.f, 0.3f, 0.4f, CHighLifeFilter::kLowPass);
	EXPECT_EQ (fromSilent, fromLowPass);
	// Well above the noise bound, so the zero-output modes really built up filter memory rather
	// than sitting idle.
	EXPECT_GT (std::abs (fromSilent), 10 * kMaxNoise);
}

INSTANTIATE_TEST_SUITE_P (OutsideOneToFour, HighLifeFilterSilentMode, testing::Values (0, 5, -1));

TEST (HighLifeFilter, ClearFilterForgetsMemory)
{
	CHighLifeFilter filter;
	for (int i = 0; i < 100; ++i)
		filter.work (1.f, 0.3f, 0.9f, CHighLifeFilter::kLowPass);
	// After clearing, a zero input may give at most the noise bound.
	filter.clear_filter ();
	EXPECT_LE (std::abs (filter.work (0.f, 0.3f, 0.9f, CHighLifeFilter::kLowPass)), kMaxNoise);
}

} // namespace
