/*
 * init() sizes the fade-out buffers and the gain curve from rate, time and type, and each setter
 * reruns it. A fade runs from start() while position is below size. Each process call mixes one
 * old sample, stored or given, with the new one and moves position on. The old signal comes from
 * setFadeOutBuffer, from start(channels) or sample by sample through fillBuffer.
 */
#include "dsp/crossfader2.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bw3 {

namespace {

// A rate or time of zero, a negative or a NaN one means no fade at all rather than an
// allocation of garbage size.
std::int32_t fadeLengthInSamples (double sampleRate, double timeMs)
{
	// For example, 44100 Hz and 10 ms give 441 samples; the result is capped at the largest int32.
	const double samples = std::floor (sampleRate * timeMs / 1000.0);
	if (!(samples > 0.0))
		return 0;
	return static_cast<std::int32_t> (
	    std::min (samples, static_cast<double> (std::numeric_limits<std::int32_t>::max ())));
}

} // namespace

Crossfader2::Crossfader2 () { init (); }

void Crossfader2::init ()
{
	lastLeft = 0.f;
	lastRight = 0.f;
	size = fadeLengthInSamples (sampleRate, timeMs);
	// With position and fillPosition at size, no fade runs and fillBuffer writes nothing until
	// start() or resetContinuePhase().
	position = size;
	fillPosition = size;

	const auto count = static_cast<std::size_t> (size);
	// Zeroed rather than left undefined, so a start() without a fade-out signal fades from silence.
	fadeOutLeft.assign (count, 0.f);
	fadeOutRight.assign (count, 0.f);
	curve.assign (count, 0.0);

	for (std::int32_t i = 0; i < size; ++i)
	{
		// Gain runs from 0 up to (size - 1) / size and never reaches 1; with size 441 the last
		// sample gets 440/441.
		const double fraction = static_cast<double> (i) / size;
		if (type == kLinear)
			curve[i] = fraction;
		else if (type == kSquareRoot)
			curve[i] = std::sqrt (fraction);
	}
}

void Crossfader2::setSamplerate (int newSampleRate)
{
	sampleRate = static_cast<double> (newSampleRate);
	init ();
}

void Crossfader2::setTime (double newTimeMs)
{
	timeMs = newTimeMs;
	init ();
}

void Crossfader2::setType (CrossfadeType newType)
{
	type = newType;
	init ();
}

void Crossfader2::setFadeOutBuffer (float left, float right)
{
	if (size <= 0)
		return;
	// A ramp of size values from the start value downwards, e.g. left 1 with size 4 gives 1, 0.75,
	// 0.5, 0.25.
	const double stepLeft = static_cast<double> (left) / size;
	const double stepRight = static_cast<double> (right) / size;
	for (std::int32_t i = 0; i < size; ++i)
	{
		fadeOutLeft[i] = left;
		fadeOutRight[i] = right;
		left = static_cast<float> (left - stepLeft);
		right = static_cast<float> (right - stepRight);
	}
}

void Crossfader2::start () { position = 0; }

void Crossfader2::start (const float* const* channels)
{
	// Each channel must hold at least size samples.
	std::copy_n (channels[0], size, fadeOutLeft.begin ());
	std::copy_n (channels[1], size, fadeOutRight.begin ());
	position = 0;
}

void Crossfader2::stop () { position = size; }

void Crossfader2::reset () { stop (); }

template <typename Sample>
void Crossfader2::fadeStep (Sample& left, Sample& right, double oldLeft, double oldRight)
{
	// Callers check position < size, so curve[position] is in range; the old sample is weighted by
	// 1 - gain.
	const double gain = curve[position];
	left = static_cast<Sample> (oldLeft * (1.0 - gain) + left * gain);
	right = static_cast<Sample> (oldRight * (1.0 - gain) + right * gain);
	lastLeft = static_cast<float> (left);
	lastRight = static_cast<float> (right);
	++position;
}

void Crossfader2::process (float& left, float& right)
{
	if (position >= size)
		return;
	fadeStep (left, right, fadeOutLeft[position], fadeOutRight[position]);
}

void Crossfader2::process (double& left, double& right)
{
	if (position >= size)
		return;
	fadeStep (left, right, fadeOutLeft[position], fadeOutRight[position]);
}

void Crossfader2::process (float& left, float& right, float oldLeft, float oldRight)
{
	if (position >= size)
		return;
	fadeStep (left, right, oldLeft, oldRight);
}

void Crossfader2::getCurrentValue (float& left, float& right) const
{
	left = lastLeft;
	right = lastRight;
}

void Crossfader2::fillBuffer (float left, float right)
{
	if (fillPosition >= size)
		return;
	fadeOutLeft[fillPosition] = left;
	fadeOutRight[fillPosition] = right;
	++fillPosition;
}

void Crossfader2::resetContinuePhase () { fillPosition = 0; }

} // namespace bw3
