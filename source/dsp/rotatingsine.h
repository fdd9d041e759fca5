#pragma once

namespace bw3 {

// The sine of a phase that moves on by small steps, as a sweep oscillator's does: (sin, cos) is
// rotated by each step in double precision instead of evaluating the sine anew, which costs a few
// multiplications rather than a library call. A step back or a large one (a wrap of the phase, a
// new start) evaluates it exactly. Over the longest sweep the rotations stay within about 1e-9 of
// the exact sine.
class RotatingSine
{
public:
	// sin(phase), rounded to float.
	float at (float phase)
	{
		// Both floats: their difference is exact in double.
		const double step = static_cast<double> (phase) - static_cast<double> (current);
		if (step == lastStep)
			rotate ();
		else if (step != 0)
			moveBy (step, phase);
		current = phase;
		return static_cast<float> (sine);
	}

private:
	static constexpr double largestStep = 0.01;

	void rotate ()
	{
		const double rotatedSine = sine * stepCosine + cosine * stepSine;
		cosine = cosine * stepCosine - sine * stepSine;
		sine = rotatedSine;
	}
	void moveBy (double step, float phase);

	float current = 0;
	double sine = 0;
	double cosine = 1;
	// The step of the last rotation and its sine and cosine; a sweep at a steady rate repeats it.
	double lastStep = 0;
	double stepSine = 0;
	double stepCosine = 1;
};

} // namespace bw3
