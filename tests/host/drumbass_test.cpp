/*
 * Tests for generateDrumBass: the same settings give identical samples, and a changed tempo
 * changes them. Kicks fall on the tempo's sixteenth grid, and a zero length still yields the
 * configured channels with no frames.
 */
#include "host/drumbass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace bw3host {
namespace {

double peakOf (const Audio& audio)
{
	double peak = 0.0;
	for (const auto& channel : audio.channels)
		for (const float sample : channel)
			peak = std::max (peak, static_cast<double> (std::abs (sample)));
	return peak;
}

// Sums the squared samples over [first, first + count); the caller must keep that range inside the
// vector.
double energy (const std::vector<float>& samples, size_t first, size_t count)
{
	double sum = 0.0;
	for (size_t i = first; i < first + count; ++i)
		sum += static_cast<double> (samples[i]) * samples[i];
	return sum;
}

TEST (HostDrumBass, SameSettingsGiveTheSameSamples)
{
	DrumBassSettings settings;
	settings.seconds = 2.0;
	settings.tempo = 120.0;
	const Audio first = generateDrumBass (settings);
	const Audio second = generateDrumBass (settings);
	ASSERT_EQ (first.channels.size (), 2u);
	// 88200 frames is 2 s at 44100 frames per second, the rate the step size in the next test also
	// assumes.
	ASSERT_EQ (first.frames (), 88200u);
	EXPECT_EQ (first.channels, second.channels);
	EXPECT_NEAR (peakOf (first), 0.8, 1e-6);
	EXPECT_NE (first.channels[0], first.channels[1]) << "the hats sit a little to the right";

	settings.tempo = 174.0;
	EXPECT_NE (generateDrumBass (settings).channels, first.channels);
}

TEST (HostDrumBass, KicksLandOnTheGridOfTheTempo)
{
	DrumBassSettings settings;
	settings.seconds = 4.0;
	settings.tempo = 120.0; // a bar is 2 s; kicks on steps 0 and 10 of 16
	settings.channels = 1;
	const Audio audio = generateDrumBass (settings);
	ASSERT_EQ (audio.channels.size (), 1u);
	const std::vector<float>& mono = audio.channels[0];
	const size_t window = 1000;
	// 44100 / 8 truncates to 5512. The first check compares 1000 frames at 88200 with frames 76176
	// to 77176, two sixteenths earlier. The second compares step 10 at 55120 with frames 48608 to
	// 49608, just before step 9.
	const size_t step = 44100 / 8; // a sixteenth at 120 bpm
	// Just before the second bar there is far less energy than right at its first kick.
	EXPECT_GT (energy (mono, 88200, window), 4.0 * energy (mono, 88200 - window - 2 * step, window));
	EXPECT_GT (energy (mono, 10 * step, window), 4.0 * energy (mono, 9 * step - window, window));
}

TEST (HostDrumBass, ZeroLengthGivesNoFrames)
{
	DrumBassSettings settings;
	settings.seconds = 0.0;
	const Audio audio = generateDrumBass (settings);
	EXPECT_EQ (audio.frames (), 0u);
	EXPECT_EQ (audio.channels.size (), 2u);
}

} // namespace
} // namespace bw3host
