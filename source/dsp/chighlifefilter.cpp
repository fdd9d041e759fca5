#include "dsp/chighlifefilter.h"

namespace bw3 {

void CHighLifeFilter::clear_filter () { *this = CHighLifeFilter {}; }

float CHighLifeFilter::work (float input, float cutoff, float resonance, int mode)
{
	// A whisper of noise keeps the recursion out of denormal numbers. The C library's rand() would
	// take a lock on the audio thread, so each filter has its own generator over the same range.
	noiseState = noiseState * 1103515245u + 12345u;
	const float noise = static_cast<float> (noiseState & 0x7FFFFFFFu) * 1e-14f;

	const float t = 1.f - cutoff;
	p = 0.8f * cutoff * t + cutoff;
	k = p + p - 1.f;
	r = ((5.6f * t * t + (1.f - t)) * (0.5f * t) + 1.f) * (resonance * 0.89f);

	const float x = input + noise - r * y4;
	const float y1New = (x + xOld) * p - k * y1;
	const float y2New = (y1New + y1) * p - k * y2;
	const float y3New = (y2New + y2) * p - k * y3;
	const float y4New = (y3New + y3) * p - k * y4;
	y1 = y1New;
	y2 = y2New;
	y3 = y3New;
	y4 = y4New;
	xOld = x;

	switch (mode)
	{
		case kLowPass: return y4;
		case kHighPass: return x - y4;
		case kBandPass: return (y3 - y4) * 3.f;
		case kBandPassMinusInput: return (y3 - y4) * 3.f - x;
		default: return 0.f;
	}
}

} // namespace bw3
