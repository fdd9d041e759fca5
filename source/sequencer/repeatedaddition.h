#pragma once

namespace bw3 {

// start + step + step + … (count additions), bit for bit what the loop of double additions gives,
// in a handful of operations instead of count: the sequencer tracks advance by thousands of
// samples between steps.
double addRepeatedly (double start, double step, int count);

// addRepeatedly for a value that keeps growing by the same step, block after block: remembers what
// one addition adds in the value's current binade, so that a block inside it costs no division.
class RepeatedAddition
{
public:
	double add (double start, double step, int count)
	{
		// Inline for the usual case: a known binade and step, and room in it for all count.
		if (start >= bottom && start < top && step == cachedStep)
		{
			const double room = (top - start - step) * inverseMove - 1;
			if (room >= count && count >= 0)
				return start + count * move;
		}
		return addAcrossBinades (start, step, count);
	}

private:
	double addAcrossBinades (double start, double step, int count);

	// The binade [bottom, top) in which one addition of cachedStep adds move; top is 0 while no
	// such move is known.
	double bottom = 0;
	double top = 0;
	double cachedStep = 0;
	double move = 0;
	double inverseMove = 0;
};

} // namespace bw3
