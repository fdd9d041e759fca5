#pragma once

#include <cmath>

namespace bw3 {

// std::remainder (value, cycle) for a cycle that is a power of two, without the library call, whose
// code a block would first have to fetch. The quotient is then exact, the nearest whole one is
// found with ties to even as remainder() finds it, and the difference is exact (Sterbenz).
inline double remainderOfPowerOfTwo (double value, double cycle)
{
	const double quotient = value / cycle;
	constexpr double kWholeFrom = 0x1p52;
	if (!(std::fabs (quotient) < kWholeFrom / 2))
		return std::remainder (value, cycle);
	const double shift = std::copysign (kWholeFrom, quotient);
	const double nearest = (quotient + shift) - shift;
	const double rest = value - nearest * cycle;
	// remainder() gives a zero the sign of the value.
	return rest == 0 ? std::copysign (0.0, value) : rest;
}

} // namespace bw3
