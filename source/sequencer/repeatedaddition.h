#pragma once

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
		if (count > 0 && step == cachedStep && move > 0 && start >= bottom && start < 2 * bottom)
		{
			const double room = (2 * bottom - start - step) * inverseMove - 1;
			if (room >= count)
				return start + count * move;
		}
		return addAcrossBinades (start, step, count);
	}

private:
	double addAcrossBinades (double start, double step, int count);

	double bottom = 0; // the binade [bottom, 2 × bottom) the move below holds in; 0 while none
	double cachedStep = 0;
	double move = 0;
	double inverseMove = 0;
};
