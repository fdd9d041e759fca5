#pragma once
// State of the loop effects that need more than a counter or two. There is one state per effect
// kind, shared by the slots: a slot that takes over continues where the previous one left off.

#include "dsp/crossfader2.h"
#include "dsp/phaser.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace bw3 {

// Closes the loop towards its end: fully open for most of the loop, then a 10 ms square-root decay
// to silence. Jumps of the gain (a new open time) are smoothed by its own crossfader.
class Gate
{
public:
	Gate () { buildTable (); }

	void setSampleRate (std::int32_t rate) { sampleRate = rate; }
	// Frees and rebuilds the decay curve for the current rate; the gain restarts fully open.
	void buildTable ();

	// Gain for the sample at loop position `pos`, with effect value x, loop length L and
	// samples per beat s.
	double process (float x, double pos, double loopLength, double samplesPerBeat);

private:
	std::vector<double> table;
	double decayMs = 10.0;
	std::int32_t tableSize = 0;
	std::int32_t sampleRate = 44100;
	double prevValue = 1.0;
	double prevThreshold = 0;
	Crossfader2 fade;
};

// The playback rate that a Pitch sequencer value asks for, 2^(2v − 1) in single precision within
// 0.5 … 2, remembered for the last value: values change only at steps, the rate is read every sample.
class SequencedRate
{
public:
	double rateFor (double value)
	{
		if (value != lastValue)
		{
			lastValue = value;
			const auto single = static_cast<float> (value);
			float rate = std::exp2f ((single - 0.5f) * 2.f * 12.f / 12.f);
			rate = rate < 0.5f ? 0.5f : (rate > 2.f ? 2.f : rate);
			lastRate = rate;
		}
		return lastRate;
	}

private:
	double lastValue = std::numeric_limits<double>::quiet_NaN (); // differs from every value
	double lastRate = 1;
};

// The loop length that a LoopSize sequencer value asks for, remembered for the last value and tempo.
class SequencedLength
{
public:
	template <typename LengthOf>
	double lengthFor (double value, double samplesPerBeat, LengthOf lengthOf)
	{
		if (value != lastValue || samplesPerBeat != lastSamplesPerBeat)
		{
			lastValue = value;
			lastSamplesPerBeat = samplesPerBeat;
			lastLength = lengthOf (value);
		}
		return lastLength;
	}

private:
	double lastValue = std::numeric_limits<double>::quiet_NaN ();
	double lastSamplesPerBeat = 0;
	double lastLength = 0;
};

// Targets of the Hipass effect for effect value x, before smoothing.
float hipassCutoffTarget (float x);
float hipassResonanceTarget (float x);

} // namespace bw3
