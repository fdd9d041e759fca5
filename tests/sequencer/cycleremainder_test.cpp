#include "sequencer/cycleremainder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace bw3 {
namespace {

bool sameBits (double a, double b) { return std::memcmp (&a, &b, sizeof a) == 0; }

// Bit for bit std::remainder: ties to the even quotient, the sign of a zero, values far beyond the
// quotients the shortcut takes, infinities and numbers that are none; for the track's cycle and
// for other powers of two.
TEST (RemainderOfPowerOfTwo, GivesWhatStdRemainderGives)
{
	const double inf = std::numeric_limits<double>::infinity ();
	const double nan = std::numeric_limits<double>::quiet_NaN ();
	const double edges[] = {
	    0.0,    -0.0,    2.0,   -2.0,      6.0,       -6.0,   10.0,
	    4.0,    -4.0,    8.0,   1.9999999, 2.0000001, 1e-300, -1e-300,
	    0x1p53, -0x1p53, 1e300, inf,       -inf,      nan,    std::numeric_limits<double>::denorm_min ()};
	for (const double cycle : {4.0, 0.25, 1024.0})
	{
		for (const double value : edges)
		{
			const double expected = std::remainder (value, cycle);
			EXPECT_TRUE (sameBits (remainderOfPowerOfTwo (value, cycle), expected) ||
			             (std::isnan (expected) && std::isnan (remainderOfPowerOfTwo (value, cycle))))
			    << value << " by " << cycle;
		}
	}

	std::mt19937_64 random (5);
	std::uniform_real_distribution<double> beats (-1e6, 1e6);
	std::uniform_int_distribution<int> cycles (-3, 3);
	for (int i = 0; i < 300000; ++i)
	{
		const std::uint64_t bits = random ();
		double anyValue = 0;
		std::memcpy (&anyValue, &bits, sizeof anyValue);
		const double cycle = std::ldexp (1.0, cycles (random));
		const double drift = beats (random);
		const double nearTie = std::round (drift) * cycle + cycle / 2;
		for (const double value : {anyValue, drift, nearTie, std::nextafter (nearTie, 0.0)})
		{
			if (std::isnan (value))
				continue;
			if (!sameBits (remainderOfPowerOfTwo (value, cycle), std::remainder (value, cycle)))
			{
				ADD_FAILURE () << value << " by " << cycle;
				return;
			}
		}
	}
}

} // namespace
} // namespace bw3
