#pragma once
// What the engine tests say of a one-bar loop switched on while the transport runs, checked on the
// output of a counter input (sample n of the transport carries n + 1): the input passes through up
// to a beat B, and from B on, after the crossfade, the bar before B repeats.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace bw3test {

struct LoopGrid
{
	std::int64_t beat;  // samples per beat
	std::int64_t bar;   // samples per bar
	std::int64_t fade;  // crossfade length in samples
};

// `output[p]` is the plug-in's left output for transport sample p; passing through is checked from
// `from`. Returns the beat at which the loop started (−1 when it never did).
inline std::int64_t expectOneBarLoop(const std::vector<float>& output, std::int64_t from, const LoopGrid& grid)
{
	const auto size = static_cast<std::int64_t>(output.size());
	std::int64_t first = -1;
	for (std::int64_t p = from; p < size && first < 0; ++p)
		if (std::lround(output[static_cast<size_t>(p)]) != p + 1)
			first = p;
	EXPECT_GE(first, 0) << "the loop never started";
	if (first < 0)
		return -1;
	const std::int64_t start = first / grid.beat * grid.beat;
	// The crossfade's first sample is still all input.
	EXPECT_LE(first - start, 1) << "the loop must start on a beat; first change at " << first;
	EXPECT_GE(start, grid.bar) << "a bar of input is recorded before the capture";
	EXPECT_GE(size, start + 2 * grid.bar) << "too little recorded after the capture";
	std::int64_t wrong = 0;
	std::int64_t firstWrong = -1;
	for (std::int64_t p = start; p < std::min(size, start + 2 * grid.bar); ++p)
	{
		// Every wrap of the loop is crossfaded too.
		if ((p - start) % grid.bar < grid.fade)
			continue;
		const std::int64_t expected = start - grid.bar + (p - start) % grid.bar;
		if (std::lround(output[static_cast<size_t>(p)]) - 1 != expected)
		{
			if (firstWrong < 0)
				firstWrong = p;
			++wrong;
		}
	}
	EXPECT_EQ(wrong, 0) << "first wrong sample at " << firstWrong << ": "
	                    << (firstWrong >= 0 ? output[static_cast<size_t>(firstWrong)] : 0.f);
	return start;
}

} // namespace bw3test
