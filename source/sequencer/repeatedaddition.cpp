#include "sequencer/repeatedaddition.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace bw3 {

// Between two powers of two the doubles are evenly spaced by a unit, and a value there is a
// multiple of it, so value + step rounds to value + the nearest multiple of the unit to step, every
// time, as long as the exact sum stays below the binade's top. Ties round to even and so depend on
// the value: those additions are made one by one.

namespace {

// Below this the grid of doubles is not a plain power-of-two spacing (subnormals).
constexpr double smallest = 0x1p-960;
// At or above this many grid units per step the sum leaves its binade within two additions.
constexpr double largeStep = 0x1p50;

double addOneByOne (double value, double step, int count)
{
	for (int i = 0; i < count; ++i)
		value += step;
	return value;
}

bool addable (double value, double step)
{
	return value >= smallest && step > 0 && value + step < std::numeric_limits<double>::infinity ();
}

// The power of two at or below a positive, normal value.
double binadeBottom (double value)
{
	std::uint64_t bits = 0;
	std::memcpy (&bits, &value, sizeof bits);
	bits &= 0x7FF0000000000000u;
	double bottom = 0;
	std::memcpy (&bottom, &bits, sizeof bottom);
	return bottom;
}

// What value + step adds to any value of the binade starting at bottom; 0 when that is not one and
// the same for all of them (a tie, or a step too large for the binade).
double moveInBinade (double bottom, double step)
{
	const double unit = bottom * 0x1p-52;
	const double units = step * (0x1p52 / bottom); // exact: scaled by a power of two
	if (!(units < largeStep))
		return 0;
	const auto whole = static_cast<double> (static_cast<std::int64_t> (units));
	const double fraction = units - whole;
	if (fraction == 0.5)
		return 0;
	return (fraction < 0.5 ? whole : whole + 1) * unit;
}

// How many of count additions stay in the binade below top: additions k = 0 … n − 1 need
// value + k × move + step < top. One addition of margin covers the rounding of this estimate.
int additionsInBinade (double value, double step, double top, double inverseMove, int count)
{
	const double room = (top - value - step) * inverseMove - 1;
	if (!(room >= 1))
		return 0;
	return room < count ? static_cast<int> (room) : count;
}

} // namespace

double addRepeatedly (double start, double step, int count)
{
	double value = start;
	while (count > 0)
	{
		if (!addable (value, step))
			return addOneByOne (value, step, count);
		const double bottom = binadeBottom (value);
		if (step < bottom * 0x1p-53)
			return value; // below half a unit: no addition changes value
		const double move = moveInBinade (bottom, step);
		if (move > 0)
		{
			const int n = additionsInBinade (value, step, 2 * bottom, 1 / move, count);
			value += n * move; // exact: a multiple of the unit, at most top
			count -= n;
		}
		if (count > 0)
		{
			value += step;
			--count;
		}
	}
	return value;
}

double RepeatedAddition::addAcrossBinades (double start, double step, int count)
{
	double value = start;
	if (count <= 0 || !addable (value, step))
		return addRepeatedly (value, step, count);
	const double valueBottom = binadeBottom (value);
	if (valueBottom != bottom || step != cachedStep)
	{
		bottom = valueBottom;
		cachedStep = step;
		move = moveInBinade (bottom, step);
		top = move > 0 ? 2 * bottom : 0;
		inverseMove = move > 0 ? 1 / move : 0;
	}
	if (top > 0)
	{
		const int n = additionsInBinade (value, step, top, inverseMove, count);
		value += n * move;
		count -= n;
	}
	return addRepeatedly (value, step, count);
}

} // namespace bw3
