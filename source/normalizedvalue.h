#pragma once
// Values that hosts, states and editors hand over as normalized parameter values.

#include <cmath>

namespace bw3 {

// A value that can stand for a parameter: a number, taken within 0-1. Anything else (not a number,
// infinite) is no value at all: false, and `value` is left alone.
inline bool takeNormalized (double& value)
{
	if (!std::isfinite (value))
		return false;
	value = value < 0 ? 0 : (value > 1 ? 1 : value);
	return true;
}

} // namespace bw3
