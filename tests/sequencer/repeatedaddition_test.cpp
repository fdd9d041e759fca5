#include "sequencer/repeatedaddition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

using namespace bw3;

namespace {

double addOneByOne (double value, double step, int count)
{
	for (int i = 0; i < count; ++i)
		value += step;
	return value;
}

std::uint64_t bitsOf (double value)
{
	std::uint64_t bits = 0;
	std::memcpy (&bits, &value, sizeof bits);
	return bits;
}

void expectSameAsLoop (double start, double step, int count)
{
	const double expected = addOneByOne (start, step, count);
	const double actual = addRepeatedly (start, step, count);
	EXPECT_EQ (bitsOf (actual), bitsOf (expected)) << std::hexfloat << "start " << start << " step " << step
	                                               << " count " << count << ": " << actual << " vs " << expected;
}

TEST (RepeatedAddition, MatchesTheLoopForSequencerIncrements)
{
	// 1 / samples per beat (and scaled by the track speeds) at common rates and tempos, from the
	// positions a track takes after a wrap, a jump or a speed change.
	const double samplesPerBeat[] = {
	    22050.0, 24000.0, 48000.0 * 60 / 128, 96000.0 * 60 / 97, 16384.0, 44100.0 * 60 / 300, 1.0};
	const double speeds[] = {1.0, 0.5, 0.25, 0.75};
	const double starts[] = {0.0, 1e-300, 3e-6, 0.015625, 0.25, 1.0 / 3, 0.999999, 1.0, 2.5, 3.9999};
	const int counts[] = {0, 1, 2, 3, 511, 5512, 100000};
	for (const double spb : samplesPerBeat)
		for (const double speed : speeds)
			for (const double start : starts)
				for (const int count : counts)
					expectSameAsLoop (start, speed * (1.0 / spb), count);
}

TEST (RepeatedAddition, MatchesTheLoopWhereRoundingTies)
{
	// A step whose last bit lies half a grid unit below the sum's: every such addition is a tie,
	// which rounds to even and so depends on the running value.
	const double steps[] = {0x1.0000000000001p-14, 0x1.8p-52, 0x3p-53, 0x1p-53, 0x1p-54, 0x1.8000000000001p-20};
	const double starts[] = {0.0, 1.0, 1.0 + 0x1p-52, 0.5, 0x1p-13, 3.0};
	for (const double step : steps)
		for (const double start : starts)
			for (const int count : {1, 7, 4096})
				expectSameAsLoop (start, step, count);
}

TEST (RepeatedAddition, MatchesTheLoopForRandomValues)
{
	std::mt19937_64 random (20261213);
	std::uniform_real_distribution<double> position (0.0, 4.0);
	std::uniform_real_distribution<double> logStep (-22.0, 2.0);
	std::uniform_int_distribution<int> count (0, 30000);
	for (int i = 0; i < 2000; ++i)
		expectSameAsLoop (position (random), std::exp2 (logStep (random)), count (random));
}

TEST (RepeatedAddition, OddStepsFallBackToTheLoop)
{
	// Zero, negative, non-finite and huge steps, negative and non-finite starts.
	const double cases[][2] = {{1.0, 0.0},   {1.0, -0.001}, {-2.0, 0.001},  {1.0, INFINITY},
	                           {NAN, 0.001}, {1.0, 1e300},  {1e308, 1e308}, {0.5, 1e-30}};
	for (const auto& c : cases)
	{
		const double expected = addOneByOne (c[0], c[1], 1000);
		const double actual = addRepeatedly (c[0], c[1], 1000);
		if (std::isnan (expected))
			EXPECT_TRUE (std::isnan (actual));
		else
			EXPECT_EQ (bitsOf (actual), bitsOf (expected)) << c[0] << " + " << c[1];
	}
}

TEST (RepeatedAddition, RemembersTheBinadeAcrossBlocksAndFollowsChanges)
{
	// A track's additions block after block: through binades, wraps, tempo and speed changes.
	RepeatedAddition additions;
	double value = 0.5;
	double expected = value;
	double step = 1.0 / 22050;
	std::mt19937 random (5);
	std::uniform_int_distribution<int> blockSize (0, 700);
	for (int block = 0; block < 3000; ++block)
	{
		if (block % 400 == 399)
			step = block % 800 == 799 ? 0.5 / 48000 : 1.0 / 24000 * 0.75;
		const int count = blockSize (random);
		value = additions.add (value, step, count);
		expected = addOneByOne (expected, step, count);
		ASSERT_EQ (bitsOf (value), bitsOf (expected)) << "block " << block;
		if (value >= 4)
		{
			value -= 4;
			expected -= 4;
		}
	}
}

TEST (RepeatedAddition, CachedAdditionsFallBackLikeTheFunction)
{
	RepeatedAddition additions;
	const double cases[][2] = {{1.0, 0x1p-53}, {1.0, 0x1.8p-52}, {0.0, 0.001},
	                           {1.0, -0.001},  {1.0, 1e300},     {1e16, 0.1}};
	for (const auto& c : cases)
		EXPECT_EQ (bitsOf (additions.add (c[0], c[1], 1000)), bitsOf (addOneByOne (c[0], c[1], 1000)))
		    << c[0] << " + " << c[1];
	additions.add (1.0, 0.001, 10);
	EXPECT_EQ (additions.add (1.0, 0.001, -5), 1.0) << "a negative count adds nothing";
}

} // namespace
