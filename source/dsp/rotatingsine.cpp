#include "dsp/rotatingsine.h"

#include <cmath>

namespace bw3 {

void RotatingSine::moveBy (double step, float phase)
{
	if (step > 0 && step <= largestStep)
	{
		// Series to step^5 and step^6: below 1e-17 for steps up to largestStep.
		const double square = step * step;
		stepSine = step * (1 - square / 6 * (1 - square / 20));
		stepCosine = 1 - square / 2 * (1 - square / 12 * (1 - square / 30));
		lastStep = step;
		rotate ();
		return;
	}
	sine = std::sin (static_cast<double> (phase));
	cosine = std::cos (static_cast<double> (phase));
}

} // namespace bw3
