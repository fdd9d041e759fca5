#pragma once

#include <cstdint>
#include <vector>

namespace bw3 {

// Click remover for engine switches: mixes a stored fade-out signal (decaying from the last output
// towards silence) with the new signal fading in along a curve. Memory is only obtained in init(),
// so every per-sample operation is allocation-free.
class Crossfader2
{
public:
	enum CrossfadeType : std::int32_t
	{
		kLinear = 0,
		kSquareRoot = 1
	};

	Crossfader2 ();

	// Rebuilds the curve and the fade-out buffers for the current rate, time and type; ends any fade.
	void init ();
	void setSamplerate (int sampleRate);
	void setTime (double timeMs);
	void setType (CrossfadeType type);

	// Fade-out signal: a straight ramp from (left, right) down to one step above zero.
	void setFadeOutBuffer (float left, float right);

	void start ();
	// Fades out the first getSize() samples of channels[0] and channels[1].
	void start (const float* const* channels);
	void stop ();
	void reset ();

	void process (float& left, float& right);
	void process (double& left, double& right);
	// Fades out the given pair instead of the stored buffers (for a signal that is still live).
	void process (float& left, float& right, float oldLeft, float oldRight);

	void getCurrentValue (float& left, float& right) const;

	// Lets the caller record the fade-out signal sample by sample after resetContinuePhase().
	void fillBuffer (float left, float right);
	void resetContinuePhase ();

	std::int32_t getPosition () const { return position; }
	std::int32_t getSize () const { return size; }
	bool isFading () const { return position < size; }

private:
	template <typename Sample>
	void fadeStep (Sample& left, Sample& right, double oldLeft, double oldRight);

	std::vector<float> fadeOutLeft;
	std::vector<float> fadeOutRight;
	std::vector<double> curve;
	double sampleRate {44100.0};
	double timeMs {10.0};
	CrossfadeType type {kSquareRoot};
	std::int32_t position {0};
	std::int32_t size {0};
	std::int32_t fillPosition {0};
	float lastLeft {0.f};
	float lastRight {0.f};
};

} // namespace bw3
