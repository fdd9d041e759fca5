#pragma once

namespace bw3 {

// One-pole low-pass for control values, so a jumping value glides instead of clicking.
// Everything is single precision: the coefficients and the step match the float arithmetic
// the effects were tuned with.
class CParamSmooth
{
public:
	CParamSmooth (float smoothingTimeMs, float sampleRate);

	// Recomputes the coefficients and restarts from 0.
	void init (float smoothingTimeMs, float sampleRate);

	float process (float x)
	{
		z = b * x + a * z;
		return z;
	}

private:
	float a {0.f};
	float b {1.f};
	float z {0.f};
};

} // namespace bw3
