/*
 * Checks that scopeBytes, which turns left/right sample pairs into one signed byte each, gives the
 * same bytes as scopeLowByte applied pair by pair, for float and for double samples. It then
 * checks scopeLowByte itself on hand-picked pairs. The pair-by-pair comparison covers a grid of
 * edge values, random bit patterns and random audio. Every short length is then run from an offset
 * start, with a sentinel byte showing any write past the end.
 */
#include "engine/scopebytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace bw3 {
namespace {

// Builds a sample from raw random bits, so NaNs, infinities, denormals and huge values all occur;
// a float takes the low 32 bits of the 64-bit draw.
template <typename Sample>
Sample fromBits (std::mt19937_64& random)
{
	Sample value;
	if constexpr (sizeof (Sample) == 4)
	{
		const auto bits = static_cast<std::uint32_t> (random ());
		std::memcpy (&value, &bits, sizeof value);
	}
	else
	{
		const std::uint64_t bits = random ();
		std::memcpy (&value, &bits, sizeof value);
	}
	return value;
}

// Every pair's byte as the one-pair definition gives it, at every length (the sixteen-pair steps
// and the tail), for the values at the edges of the conversion and for any bit pattern.
template <typename Sample>
void expectSameAsOneByOne ()
{
	constexpr Sample inf = std::numeric_limits<Sample>::infinity ();
	constexpr Sample nan = std::numeric_limits<Sample>::quiet_NaN ();
	const Sample edges[] = {0,
	                        -0.0,
	                        1,
	                        -1,
	                        0.5,
	                        -0.5,
	                        1.0 / 127,
	                        2.0 / 127,
	                        -2.0 / 127,
	                        16909320.0f,
	                        -16909320.0f,
	                        33818640.0f,
	                        2147483647.0 / 63.5,
	                        -2147483648.0 / 63.5,
	                        2147483648.0 / 63.5,
	                        1e30f,
	                        -1e30f,
	                        inf,
	                        -inf,
	                        nan,
	                        std::numeric_limits<Sample>::denorm_min (),
	                        std::numeric_limits<Sample>::max (),
	                        std::numeric_limits<Sample>::lowest ()};
	std::vector<Sample> left;
	std::vector<Sample> right;
	// Every edge value meets every other, once as left and once as right: 23 × 23 = 529 pairs.
	for (const Sample a : edges)
	{
		for (const Sample b : edges)
		{
			left.push_back (a);
			right.push_back (b);
		}
	}
	// A fixed seed gives the same pairs on every run; each round adds one raw-bits pair and one
	// pair of ordinary audio between -1.5 and 1.5.
	std::mt19937_64 random (7);
	std::uniform_real_distribution<double> audio (-1.5, 1.5);
	for (int i = 0; i < 100000; ++i)
	{
		left.push_back (fromBits<Sample> (random));
		right.push_back (fromBits<Sample> (random));
		left.push_back (static_cast<Sample> (audio (random)));
		right.push_back (static_cast<Sample> (audio (random)));
	}
	// The reference byte is scopeLowByte's int32 cut to its low eight bits and read as signed, so
	// 0xFF compares as -1 and 0x81 as -127.
	const auto byteOf = [&] (size_t k) {
		return static_cast<std::int8_t> (static_cast<std::uint8_t> (scopeLowByte (left[k], right[k])));
	};
	const auto count = static_cast<std::int32_t> (left.size ());
	std::vector<std::int8_t> bytes (left.size ());
	// All 200529 pairs go through one call: 12533 full steps of sixteen and a tail of one.
	scopeBytes (left.data (), right.data (), bytes.data (), count);
	std::int32_t wrong = 0;
	for (size_t k = 0; k < left.size (); ++k)
	{
		if (bytes[k] != byteOf (k))
		{
			ADD_FAILURE () << "pair " << k << ": " << left[k] << ", " << right[k];
			// Ten mismatches are enough to locate a fault; more would only flood the log.
			if (++wrong == 10)
				return;
		}
	}
	// Every length up to past two steps of sixteen, from an odd start; nothing written beyond.
	constexpr std::int32_t kLongest = 40;
	constexpr std::int8_t kUntouched = 0x5A;
	for (std::int32_t length = 0; length < kLongest; ++length)
	{
		std::vector<std::int8_t> shortRun (kLongest, kUntouched);
		// Starting three pairs in keeps the run off the vector's start; lengths 0 to 39 cover no
		// pairs, exactly one and exactly two steps of sixteen, and every tail.
		scopeBytes (left.data () + 3, right.data () + 3, shortRun.data (), length);
		for (std::int32_t k = 0; k < kLongest; ++k)
		{
			const std::int8_t expected = k < length ? byteOf (static_cast<size_t> (3 + k)) : kUntouched;
			EXPECT_EQ (shortRun[static_cast<size_t> (k)], expected) << "length " << length << ", pair " << k;
		}
	}
}

TEST (ScopeBytes, SixteenPairsAtATimeGiveTheBytesOfOnePairAtATime)
{
	expectSameAsOneByOne<float> ();
	expectSameAsOneByOne<double> ();
}

// The definition itself at its edges: the low byte of the truncated level, the int32 range's ends
// beyond it, 0 for no number.
TEST (ScopeBytes, TheLowByteOfTheTruncatedLevelAndTheEndsBeyondTheRange)
{
	struct Case
	{
		double left;
		double right;
		std::int32_t byte;
	};
	const double nan = std::numeric_limits<double>::quiet_NaN ();
	const double inf = std::numeric_limits<double>::infinity ();
	// -1, -1 expects 0x81, the low byte of -127; inf with -inf expects 0, the same as NaN.
	for (const Case& c :
	     {Case {1, 1, 127}, Case {-1, -1, 0x81}, Case {0.5, 0.5, 63}, Case {-0.01, 0, 0}, Case {1e12, 1e12, 0xFF},
	      Case {-1e12, -1e12, 0}, Case {inf, 0, 0xFF}, Case {-inf, 0, 0}, Case {nan, 0, 0}, Case {inf, -inf, 0}})
		EXPECT_EQ (scopeLowByte (c.left, c.right), c.byte) << c.left << ", " << c.right;
}

} // namespace
} // namespace bw3
