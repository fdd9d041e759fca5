#pragma once

#include <cstdint>

namespace bw3 {

// Four-stage resonant ladder filter for one channel, one sample per call. Coefficients are
// recomputed on every call, so cutoff and resonance may move every sample.
class CHighLifeFilter
{
public:
	enum Mode
	{
		kLowPass = 1,
		kHighPass = 2,
		kBandPass = 3,
		kBandPassMinusInput = 4
	};

	void clear_filter ();

	// cutoff and resonance are normalized 0..1; any mode outside 1..4 returns silence but still
	// advances the filter's memory.
	float work (float input, float cutoff, float resonance, int mode);

private:
	float r {0.f};
	float p {0.f};
	float k {0.f};
	float xOld {0.f};
	float y1 {0.f};
	float y2 {0.f};
	float y3 {0.f};
	float y4 {0.f};
	uint32_t noiseState {1u};
};

} // namespace bw3
