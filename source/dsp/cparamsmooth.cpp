#include "dsp/cparamsmooth.h"

#include <cmath>

namespace bw3 {

CParamSmooth::CParamSmooth (float smoothingTimeMs, float sampleRate) { init (smoothingTimeMs, sampleRate); }

void CParamSmooth::init (float smoothingTimeMs, float sampleRate)
{
	constexpr float twoPi = 6.2831855f;
	const float timeInSamples = smoothingTimeMs * 0.001f * sampleRate;
	// A zero time passes the input through (e^-inf = 0); so does a negative or NaN one, which
	// would otherwise give a pole above 1 and a smoother that runs away.
	a = timeInSamples > 0.f ? std::exp (-twoPi / timeInSamples) : 0.f;
	b = 1.f - a;
	z = 0.f;
}

} // namespace bw3
