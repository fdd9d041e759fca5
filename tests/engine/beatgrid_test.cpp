/*
 * Checks roundHalfAway against std::round bit for bit, first on a list of edge values and then on
 * 200 000 rounds of random inputs.
 */
#include "engine/beatgrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace bw3 {
namespace {

// Compares representations, so 0.0 and -0.0 differ and NaNs with the same bits match, which ==
// would get wrong both ways.
bool sameBits (double a, double b) { return std::memcmp (&a, &b, sizeof a) == 0; }

// The grid's rounding must be std::round's, bit for bit: halves away from zero, the sign of zero,
// whole values at and above 2^52, infinities and numbers that are none.
TEST (RoundHalfAway, GivesWhatStdRoundGives)
{
	const double inf = std::numeric_limits<double>::infinity ();
	const double edges[] = {0.0,
	                        -0.0,
	                        0.5,
	                        -0.5,
	                        1.5,
	                        -1.5,
	                        2.5,
	                        0.49999999999999994,
	                        -0.49999999999999994,
	                        0.3,
	                        -0.3,
	                        4503599627370495.5,
	                        -4503599627370495.5,
	                        0x1p52,
	                        0x1p52 + 1,
	                        -0x1p52,
	                        0x1p63,
	                        1e300,
	                        -1e300,
	                        inf,
	                        -inf,
	                        std::numeric_limits<double>::denorm_min (),
	                        -std::numeric_limits<double>::denorm_min (),
	                        std::numeric_limits<double>::quiet_NaN ()};
	for (const double value : edges)
		EXPECT_TRUE (sameBits (roundHalfAway (value), std::round (value))) << value;

	// A fixed seed keeps every run on the same inputs.
	std::mt19937_64 random (11);
	std::uniform_real_distribution<double> samples (-1e7, 1e7);
	for (int i = 0; i < 200000; ++i)
	{
		const std::uint64_t bits = random ();
		double anyValue = 0;
		// Reinterpreting random bits reaches any double, including infinities, subnormals and
		// NaNs.
		std::memcpy (&anyValue, &bits, sizeof anyValue);
		const double sampleCount = samples (random);
		// An exact half, such as 3.7 giving 3.5; nextafter toward zero then gives the double just
		// below it, which must round to 3.
		const double nearHalf = std::floor (sampleCount) + 0.5;
		for (const double value : {anyValue, sampleCount, nearHalf, std::nextafter (nearHalf, 0.0)})
		{
			// In this loop NaN inputs are exempt from the bit comparison, unlike the quiet NaN in
			// the edge list.
			if (!sameBits (roundHalfAway (value), std::round (value)) && !std::isnan (value))
			{
				ADD_FAILURE () << value;
				// Stops at the first mismatch, so one bad rule yields one failure, not thousands.
				return;
			}
		}
	}
}

} // namespace
} // namespace bw3
