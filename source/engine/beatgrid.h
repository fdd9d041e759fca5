#pragma once
// The song position's beat grid: beat n falls on the first sample at or after n × samplesPerBeat,
// however far into the song, as in the host, also where a beat is no whole number of samples.

#include <cmath>
#include <cstdint>

namespace bw3 {

// Hosts work out the position in quarter notes from their sample count, so its product with the
// beat length lands a hair beside the whole sample it stands for. Far less than a sample, far more
// than the rounding of any host that counts in doubles.
constexpr double kWholeSampleTolerance = 1e-3;

// std::round without the library call, whose code a block would first have to fetch. Below 2^52 a
// value minus its truncation is exact; from there on every value is whole.
inline double roundHalfAway (double value)
{
	if (!(std::fabs (value) < 0x1p52))
		return value;
	const auto whole = static_cast<std::int64_t> (value);
	const double fraction = value - static_cast<double> (whole);
	const std::int64_t rounded = fraction >= 0.5 ? whole + 1 : fraction <= -0.5 ? whole - 1 : whole;
	return std::copysign (static_cast<double> (rounded), value);
}

// `beats` in samples on the musical grid, a whole number where it is one but for the rounding.
inline double musicalSamples (double beats, double samplesPerBeat)
{
	const double samples = beats * samplesPerBeat;
	const double whole = roundHalfAway (samples);
	return std::fabs (samples - whole) < kWholeSampleTolerance ? whole : samples;
}

// The position inside a cycle of the exact (not truncated) length; zero-length loops must not
// divide by zero.
inline double cyclePhase (double position, double length) { return length > 0 ? std::fmod (position, length) : 0; }

// Follows the song position sample by sample and tells the samples on which a beat or a bar falls.
// The next beat is worked out from its index, once per beat: counting whole samples per beat would
// lose the fraction on every beat.
class BeatGrid
{
public:
	static constexpr std::int64_t kBeatsPerBar = 4;

	// samplesPerBeat at least 1.
	BeatGrid (std::int64_t position, double samplesPerBeat)
	: beatLength (samplesPerBeat)
	{
		moveTo (position);
	}

	void moveTo (std::int64_t position)
	{
		p = position;
		// The quotient's rounding may put the index one beat late.
		beat = static_cast<std::int64_t> (static_cast<double> (position) / beatLength);
		while (beat > 0 && sampleOf (beat - 1) >= position)
			--beat;
		findNextBeat ();
	}
	void advance ()
	{
		++p;
		if (--samplesToBeat < 0)
		{
			++beat;
			findNextBeat ();
		}
	}

	// `samples` advances at once, none of them onto a beat: at most samplesBeforeBeat ().
	void skip (std::int64_t samples)
	{
		p += samples;
		samplesToBeat -= samples;
	}

	std::int64_t position () const { return p; }
	// Samples from this one on that fall before the next beat (0 on a beat).
	std::int64_t samplesBeforeBeat () const { return samplesToBeat; }
	bool onBeat () const { return samplesToBeat == 0; }
	bool onBar () const { return samplesToBeat == 0 && beat % kBeatsPerBar == 0; }

private:
	std::int64_t sampleOf (std::int64_t index) const
	{
		return static_cast<std::int64_t> (std::ceil (musicalSamples (static_cast<double> (index), beatLength)));
	}
	// The first beat from `beat` on that falls at or after p.
	void findNextBeat ()
	{
		std::int64_t at = sampleOf (beat);
		while (at < p)
			at = sampleOf (++beat);
		samplesToBeat = at - p;
	}

	const double beatLength;
	std::int64_t p = 0;
	std::int64_t beat = 0;
	std::int64_t samplesToBeat = 0;
};

} // namespace bw3
