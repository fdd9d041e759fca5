/*
 * Synthesizes a drum-and-bass loop sample by sample. For each frame, the time picks a
 * sixteenth-note step, and that step's pattern flags add a kick, snare or hat voice timed from the
 * step's start. The time also picks an eighth-note bass note from kBassLine. Left and right are
 * built in double precision; the whole buffer is then scaled so its largest absolute sample equals
 * kPeak and is written to the requested number of channels.
 */
#include "host/drumbass.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bw3host {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kStepsPerBar = 16;
constexpr double kPeak = 0.8;

// Deterministic white noise in -1…1, independent of the C library's rand().
class Noise
{
public:
	double next ()
	{
		state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
		// The top 53 bits of the state divided by 2^52 lie in 0…2, so subtracting 1 gives -1…1.
		return static_cast<double> (state_ >> 11) / static_cast<double> (1ULL << 52) - 1.0;
	}

private:
	std::uint64_t state_ = 0x2545F4914F6CDD1DULL;
};

struct Pattern
{
	std::array<bool, kStepsPerBar> kick;
	std::array<bool, kStepsPerBar> snare;
	std::array<bool, kStepsPerBar> hat;
};

constexpr Pattern kPattern {
    {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
    {{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
    {{1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1}},
};

// Semitones above the bass root, one per eighth note of the bar.
constexpr std::array<int, 8> kBassLine {0, 0, 12, 0, 3, 0, 7, 5};
constexpr double kBassRootHz = 55.0;

double kick (double t)
{
	// A sine sweeping down from 150 Hz to 50 Hz; the phase is the integral of the frequency.
	const double sweep = 0.03;
	// The frequency is 50 + 100·exp(-t/sweep) Hz: 150 Hz at t = 0 and about 55 Hz by t = 0.09 s.
	// This line is its integral from 0 to t.
	const double phase = 2.0 * kPi * (50.0 * t + 100.0 * sweep * (1.0 - std::exp (-t / sweep)));
	return std::sin (phase) * std::exp (-t / 0.18);
}

double snare (double t, double noise)
{
	return (0.6 * noise + 0.5 * std::sin (2.0 * kPi * 185.0 * t)) * std::exp (-t / 0.09);
}

double hat (double t, double noiseDifference) { return 0.35 * noiseDifference * std::exp (-t / 0.025); }

double bass (double t, double frequency, double noteLength)
{
	const double phase = std::fmod (frequency * t, 1.0);
	const double saw = 2.0 * phase - 1.0;
	const double body = 0.7 * saw + 0.5 * std::sin (2.0 * kPi * frequency * t);
	// Fades the note out over its last 10 ms so consecutive eighths join without a click; the
	// t/0.003 term below ramps it in over 3 ms.
	const double release = std::clamp ((noteLength - t) / 0.01, 0.0, 1.0);
	return body * std::exp (-t / 0.25) * std::min (1.0, t / 0.003) * release;
}

} // namespace

Audio generateDrumBass (const DrumBassSettings& settings)
{
	Audio audio;
	audio.sampleRate = settings.sampleRate;
	// Negative lengths give zero frames; 8 s at 44100 Hz rounds to 352800 frames.
	const auto frames = static_cast<size_t> (std::max (0.0, std::round (settings.seconds * settings.sampleRate)));
	const int channels = std::max (1, settings.channels);
	audio.channels.assign (static_cast<size_t> (channels), std::vector<float> (frames));

	const double rate = settings.sampleRate;
	// A sixteenth note in seconds: at 174 BPM, 60/174/4 ≈ 0.0862 s, and an eighth is twice that.
	const double stepLength = 60.0 / settings.tempo / 4.0;
	const double eighthLength = 2.0 * stepLength;
	Noise noise;
	double previousNoise = 0.0;
	std::vector<double> left (frames);
	std::vector<double> right (frames);
	for (size_t i = 0; i < frames; ++i)
	{
		const double time = static_cast<double> (i) / rate;
		const auto step = static_cast<long long> (std::floor (time / stepLength));
		const double sinceStep = time - static_cast<double> (step) * stepLength;
		const auto stepInBar = static_cast<size_t> (step % kStepsPerBar);
		const double white = noise.next ();
		// The difference of successive white samples boosts high frequencies, which gives the hats
		// their hiss.
		const double highNoise = white - previousNoise;
		previousNoise = white;

		double centre = 0.0;
		double hats = 0.0;
		if (kPattern.kick[stepInBar])
			centre += kick (sinceStep);
		if (kPattern.snare[stepInBar])
			centre += 0.8 * snare (sinceStep, white);
		if (kPattern.hat[stepInBar])
			hats += hat (sinceStep, highNoise);

		const auto eighth = static_cast<long long> (std::floor (time / eighthLength));
		const double sinceEighth = time - static_cast<double> (eighth) * eighthLength;
		// Semitones become the ratio 2^(n/12): entry 7 gives 55·2^(7/12) ≈ 82.4 Hz, and entry 12
		// gives 110 Hz.
		const double frequency = kBassRootHz * std::pow (2.0, kBassLine[static_cast<size_t> (eighth % 8)] / 12.0);
		centre += 0.45 * bass (sinceEighth, frequency, eighthLength);

		left[i] = centre + 0.7 * hats;
		right[i] = centre + 1.0 * hats;
	}

	double peak = 0.0;
	for (size_t i = 0; i < frames; ++i)
		peak = std::max ({peak, std::abs (left[i]), std::abs (right[i])});
	// Silent output (peak 0) keeps gain 0 instead of dividing by zero; otherwise a peak of 1.6
	// gives gain 0.5.
	const double gain = peak > 0.0 ? kPeak / peak : 0.0;
	for (size_t i = 0; i < frames; ++i)
	{
		if (channels == 1)
		{
			audio.channels[0][i] = static_cast<float> (0.5 * (left[i] + right[i]) * gain);
			continue;
		}
		audio.channels[0][i] = static_cast<float> (left[i] * gain);
		audio.channels[1][i] = static_cast<float> (right[i] * gain);
		// Channels beyond two repeat the stereo pair: channel 2 copies left, 3 copies right, 4
		// copies left again.
		for (int channel = 2; channel < channels; ++channel)
			audio.channels[static_cast<size_t> (channel)][i] = audio.channels[static_cast<size_t> (channel % 2)][i];
	}
	return audio;
}

} // namespace bw3host
