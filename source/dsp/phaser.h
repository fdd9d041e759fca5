#pragma once

#include "dsp/rotatingsine.h"

#include <array>

namespace bw3 {

// Six all-pass stages on one state, swept by a sine, with feedback. Left and right go through the
// same state one after the other, and each channel's update moves the sweep on. The sweep rate is
// always computed for 44.1 kHz, whatever the host's rate.
class Phaser
{
public:
	struct Stage
	{
		float a1 = 0;
		float zm1 = 0;
	};

	// How the all-pass chain forms a × b + c: rounding the product and then the sum, or fused into
	// one rounding, which halves the chain's latency. Fused falls back to rounded on processors
	// without the instruction.
	enum class MultiplyAdd
	{
		kRounded,
		kFused
	};
	static MultiplyAdd fastestMultiplyAdd ();

	explicit Phaser (MultiplyAdd arithmetic = fastestMultiplyAdd ());

	// Effect value x sets the depth and a sweep of 1.5 × x Hz, at least 0.1 Hz; then the pair goes
	// through (without the effect's output gain).
	void process (float x, float& left, float& right) { process (x, &left, &right, 1); }
	// The same for the pairs left[k], right[k], one after the other.
	void process (float x, float* left, float* right, int count);

private:
	template <typename MultiplyAdd>
	void run (float* left, float* right, int count);
	void runRounded (float* left, float* right, int count);
	void runFused (float* left, float* right, int count);
	float coefficientAt (RotatingSine& sine, float phase) const;

	std::array<Stage, 6> stages {};
	float dmin = 440.f / 22050.f;
	float dmax = 1600.f / 22050.f;
	float feedback = 0.7f;
	float lfoPhase = 0;
	float lfoInc = 0.5f / 44100.f * 6.28318f;
	float depth = 1.0f;
	float zm1 = 0;

	MultiplyAdd multiplyAdd;
	// sin(lfoPhase) by small rotations: the library sine cost more than the all-pass chain.
	RotatingSine sweepSine;
};

} // namespace bw3
