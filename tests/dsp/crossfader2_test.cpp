/*
 * Tests Crossfader2, which fades a stored or given fade-out pair down while new samples fade in,
 * over a length set by the sample rate and a time in ms. The tests cover length rounding, the
 * 441-sample default, the decay against silence, the linear and square-root curves, the
 * four-argument process, untouched samples whenever no fade runs, and starting from channel
 * arrays. They also cover how fillBuffer records the fade-out signal only after
 * resetContinuePhase. A fade runs from start () until size process calls have passed, or until
 * stop or setSamplerate ends it.
 */
#include "dsp/crossfader2.h"

#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <cmath>
#include <vector>

using namespace bw3;

namespace {

struct FadeLengthCase
{
	int sampleRate;
	double timeMs;
	// rate × ms / 1000 floored, e.g. 22050 × 10 / 1000 = 220.5 becomes 220; a zero or negative
	// rate or zero time gives 0.
	std::int32_t expectedSize;
};

std::ostream& operator<< (std::ostream& os, const FadeLengthCase& c)
{
	return os << c.sampleRate << " Hz, " << c.timeMs << " ms";
}

class CrossfaderFadeLength : public testing::TestWithParam<FadeLengthCase>
{};

TEST_P (CrossfaderFadeLength, SpansRateTimesTimeInWholeSamples)
{
	const auto& c = GetParam ();
	Crossfader2 fader;
	fader.setSamplerate (c.sampleRate);
	fader.setTime (c.timeMs);
	EXPECT_EQ (fader.getSize (), c.expectedSize);
	// Setting rate or time does not begin a fade; only start does.
	EXPECT_FALSE (fader.isFading ());

	// The fade really lasts that many process calls.
	fader.setFadeOutBuffer (1.f, 1.f);
	fader.start ();
	int steps = 0;
	// The bound stops a fade that never ends one step past the expected length, so the count
	// comparison fails instead of looping.
	for (; fader.isFading () && steps <= c.expectedSize; ++steps)
	{
		float left = 0.f;
		float right = 0.f;
		fader.process (left, right);
	}
	EXPECT_EQ (steps, c.expectedSize);
}

INSTANTIATE_TEST_SUITE_P (Rates, CrossfaderFadeLength,
                          testing::Values (FadeLengthCase {44100, 10.0, 441}, FadeLengthCase {48000, 10.0, 480},
                                           FadeLengthCase {96000, 10.0, 960},
                                           FadeLengthCase {22050, 10.0, 220}, // 220.5 floored
                                           FadeLengthCase {48000, 5.0, 240}, FadeLengthCase {0, 10.0, 0},
                                           FadeLengthCase {44100, 0.0, 0}, FadeLengthCase {-44100, 10.0, 0}));

TEST (Crossfader, DefaultIsTenMillisecondsAt44100)
{
	const Crossfader2 fader;
	EXPECT_EQ (fader.getSize (), 441);
	// An idle fader holds its position at size.
	EXPECT_EQ (fader.getPosition (), 441);
}

TEST (Crossfader, FadeOutFromLastPairDecaysToSilenceAgainstZeroInput)
{
	Crossfader2 fader;
	fader.setFadeOutBuffer (1.f, -1.f);
	fader.start ();

	std::vector<float> lefts;
	for (int i = 0; i < 441; ++i)
	{
		float left = 0.f;
		float right = 0.f;
		fader.process (left, right);
		EXPECT_EQ (right, -left) << "at " << i;
		lefts.push_back (left);
	}
	EXPECT_EQ (lefts[0], 1.f);
	// The second sample is (1 - 1/441) × (1 - √(1/441)), i.e. 0.99773 × 0.95238 ≈ 0.95022.
	EXPECT_NEAR (lefts[1], (1.0 - 1.0 / 441) * (1.0 - std::sqrt (1.0 / 441)), 1e-7);
	for (std::size_t i = 1; i < lefts.size (); ++i)
		EXPECT_LT (lefts[i], lefts[i - 1]) << "at " << i;
	EXPECT_GT (lefts.back (), 0.f);
	EXPECT_LT (lefts.back (), 1e-4f);

	float currentLeft = 0.f;
	float currentRight = 0.f;
	// getCurrentValue gives the last pair the fade-out produced.
	fader.getCurrentValue (currentLeft, currentRight);
	EXPECT_EQ (currentLeft, lefts.back ());
	EXPECT_EQ (currentRight, -lefts.back ());
}

struct CurveCase
{
	Crossfader2::CrossfadeType type;
	// Maps the fraction i / 441 of the fade to the gain on the incoming signal.
	double (*expectedGain) (double fraction);
};

std::ostream& operator<< (std::ostream& os, const CurveCase& c)
{
	return os << (c.type == Crossfader2::kLinear ? "linear" : "square root");
}

class CrossfaderCurve : public testing::TestWithParam<CurveCase>
{};

TEST_P (CrossfaderCurve, NewSignalFadesInAlongCurveAndNeverReachesOne)
{
	Crossfader2 fader;
	fader.setType (GetParam ().type);
	// With a silent fade-out pair the output is the input times the fade-in gain, which starts at
	// 0 and ends at 440/441, so it stays below 1.
	fader.setFadeOutBuffer (0.f, 0.f);
	fader.start ();
	for (int i = 0; i < 441; ++i)
	{
		double left = 1.0;
		double right = 0.5;
		fader.process (left, right);
		const double gain = GetParam ().expectedGain (i / 441.0);
		EXPECT_DOUBLE_EQ (left, gain) << "at " << i;
		EXPECT_DOUBLE_EQ (right, 0.5 * gain) << "at " << i;
		EXPECT_LT (left, 1.0);
	}
}

INSTANTIATE_TEST_SUITE_P (Types, CrossfaderCurve,
                          testing::Values (CurveCase {Crossfader2::kLinear, [] (double f) { return f; }},
                                           CurveCase {Crossfader2::kSquareRoot,
                                                      [] (double f) { return std::sqrt (f); }}));

TEST (Crossfader, FourArgumentFormFadesFromTheGivenLivePair)
{
	Crossfader2 fader;
	fader.setFadeOutBuffer (5.f, 5.f); // must be ignored
	fader.start ();
	for (int i = 0; i < 441; ++i)
	{
		float left = 0.f;
		float right = 1.f;
		// The live pair (1, 0) is the fade-out signal here in place of the buffered 5s. The
		// default square-root curve gives left = 1 - √(i/441) and right = √(i/441).
		fader.process (left, right, 1.f, 0.f);
		const double gain = std::sqrt (i / 441.0);
		EXPECT_NEAR (left, 1.0 - gain, 1e-7) << "at " << i;
		EXPECT_NEAR (right, gain, 1e-7) << "at " << i;
	}
	EXPECT_FALSE (fader.isFading ());
}

// Points at which a fader should be idle, each reached by a different route.
enum class Moment
{
	beforeStart,
	afterFadeEnded,
	afterStop,
	afterReinit
};

std::ostream& operator<< (std::ostream& os, Moment moment)
{
	constexpr const char* names[] = {"before start", "after fade ended", "after stop", "after re-init"};
	return os << names[static_cast<int> (moment)];
}

class CrossfaderPassThrough : public testing::TestWithParam<Moment>
{};

TEST_P (CrossfaderPassThrough, LeavesSamplesUntouchedWhenIdle)
{
	Crossfader2 fader;
	fader.setFadeOutBuffer (0.75f, -0.75f);
	const auto runFade = [&fader] (int samples) {
		for (int i = 0; i < samples; ++i)
		{
			float left = 0.f;
			float right = 0.f;
			fader.process (left, right);
		}
	};
	switch (GetParam ())
	{
		case Moment::beforeStart: break;
		case Moment::afterFadeEnded:
			fader.start ();
			runFade (441);
			break;
		case Moment::afterStop:
			fader.start ();
			runFade (100);
			fader.stop ();
			break;
		case Moment::afterReinit:
			fader.start ();
			runFade (100);
			// Changing the sample rate mid-fade ends the fade.
			fader.setSamplerate (48000);
			break;
	}
	EXPECT_FALSE (fader.isFading ());

	float left = 0.25f;
	float right = -0.125f;
	fader.process (left, right);
	EXPECT_EQ (left, 0.25f);
	EXPECT_EQ (right, -0.125f);

	double leftD = 0.3;
	double rightD = -0.7;
	fader.process (leftD, rightD);
	EXPECT_EQ (leftD, 0.3);
	EXPECT_EQ (rightD, -0.7);

	// Even the four-argument form leaves samples alone while idle, whatever the fade-out pair.
	fader.process (left, right, 9.f, 9.f);
	EXPECT_EQ (left, 0.25f);
	EXPECT_EQ (right, -0.125f);
}

INSTANTIATE_TEST_SUITE_P (Moments, CrossfaderPassThrough,
                          testing::Values (Moment::beforeStart, Moment::afterFadeEnded, Moment::afterStop,
                                           Moment::afterReinit));

TEST (Crossfader, StartWithoutFadeOutSignalFadesFromSilence)
{
	Crossfader2 fader;
	// With no fade-out pair set, the first output is the input at gain 0, i.e. silence.
	fader.start ();
	float left = 1.f;
	float right = 1.f;
	fader.process (left, right);
	EXPECT_EQ (left, 0.f);
	EXPECT_EQ (right, 0.f);
}

TEST (Crossfader, StartFromChannelsFadesOutThoseSamples)
{
	Crossfader2 fader;
	// 400 Hz × 10 ms gives a 4-sample fade. start (channels) fades out the arrays one sample per
	// call at gain 1 - √(i/4), e.g. i = 1 gives 2 × 0.5 = 1.
	fader.setSamplerate (400); // 4 samples
	const std::array<float, 4> left {1.f, 2.f, 3.f, 4.f};
	const std::array<float, 4> right {-1.f, -2.f, -3.f, -4.f};
	const float* channels[] = {left.data (), right.data ()};
	fader.start (channels);
	for (int i = 0; i < 4; ++i)
	{
		float l = 0.f;
		float r = 0.f;
		fader.process (l, r);
		const double keep = 1.0 - std::sqrt (i / 4.0);
		EXPECT_FLOAT_EQ (l, static_cast<float> (left[i] * keep)) << "at " << i;
		EXPECT_FLOAT_EQ (r, static_cast<float> (right[i] * keep)) << "at " << i;
	}
}

TEST (Crossfader, FillBufferRecordsFadeOutSignalOnlyAfterResetContinuePhase)
{
	Crossfader2 fader;
	fader.setType (Crossfader2::kLinear);
	fader.setSamplerate (300); // 3 samples
	const auto fadeAgainstSilence = [&fader] {
		std::vector<float> lefts;
		fader.start ();
		for (int i = 0; i < 3; ++i)
		{
			float l = 0.f;
			float r = 0.f;
			fader.process (l, r);
			EXPECT_EQ (r, -l) << "at " << i;
			lefts.push_back (l);
		}
		return lefts;
	};

	fader.fillBuffer (7.f, -7.f); // a fresh fader counts its buffer as full
	EXPECT_EQ (fadeAgainstSilence (), (std::vector<float> {0.f, 0.f, 0.f}));

	// Allows fillBuffer to record again. The 3-sample buffer takes 1, 2 and 3 and drops the 4;
	// under the linear curve they fade as 1 × 1, 2 × 2/3 and 3 × 1/3.
	fader.resetContinuePhase ();
	for (float v : {1.f, 2.f, 3.f, 4.f}) // the fourth is past the end
		fader.fillBuffer (v, -v);
	const auto lefts = fadeAgainstSilence ();
	EXPECT_FLOAT_EQ (lefts[0], 1.f);
	EXPECT_FLOAT_EQ (lefts[1], 2.f * 2.f / 3.f);
	EXPECT_FLOAT_EQ (lefts[2], 3.f * 1.f / 3.f);
}

} // namespace
