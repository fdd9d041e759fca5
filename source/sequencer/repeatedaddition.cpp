#include "sequencer/repeatedaddition.h"

#include <cstdint>
#include <cstring>
#include <limits>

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

} // namespace

double addRepeatedly (double start, double step, int count)
{
	// Between two powers of two the doubles are evenly spaced by unit, and value is a multiple of
	// it, so value + step rounds to value + the nearest multiple of unit to step, every time, as
	// long as the exact sum stays below the binade's top. Ties round to even and so depend on
	// value: those steps are taken one by one.
	double value = start;
	while (count > 0)
	{
		if (!(value >= smallest) || !(step > 0) || !(value + step < std::numeric_limits<double>::infinity ()))
			return addOneByOne (value, step, count);
		const double bottom = binadeBottom (value);
		const double top = 2 * bottom;
		const double unit = bottom * 0x1p-52;
		const double units = step * (0x1p52 / bottom); // exact: scaled by a power of two
		if (units < largeStep)
		{
			const auto whole = static_cast<double> (static_cast<std::int64_t> (units));
			const double fraction = units - whole;
			if (fraction != 0.5)
			{
				const double move = (fraction < 0.5 ? whole : whole + 1) * unit;
				if (move == 0)
					return value; // step is below half a unit: no addition changes value
				// Additions k = 0 … n − 1 need value + k × move + step < top; one addition of
				// margin covers the rounding of this estimate.
				const double room = (top - value - step) / move - 1;
				if (room >= 1)
				{
					const int n = room < count ? static_cast<int> (room) : count;
					value += n * move; // exact: a multiple of unit, at most top
					count -= n;
				}
			}
		}
		if (count > 0)
		{
			value += step;
			--count;
		}
	}
	return value;
}
