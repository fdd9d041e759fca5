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
	std::int64_t beat; // samples per beat
	std::int64_t bar;  // samples per bar
	std::int64_t fade; // crossfade length in samples
};

// `output[p]` is the plug-in's left output for transport sample p; passing through is checked from
// `from`. Returns the beat at which the loop started (−1 when it never did).
inline std::int64_t expectOneBarLoop (const std::vector<float>& output, std::int64_t from, const LoopGrid& grid)
{
	const auto size = static_cast<std::int64_t> (output.size ());
	std::int64_t first = -1;
	for (std::int64_t p = from; p < size && first < 0; ++p)
		if (std::lround (output[static_cast<size_t> (p)]) != p + 1)
			first = p;
	EXPECT_GE (first, 0) << "the loop never started";
	if (first < 0)
		return -1;
	const std::int64_t start = first / grid.beat * grid.beat;
	// The crossfade's first sample is still all input.
	EXPECT_LE (first - start, 1) << "the loop must start on a beat; first change at " << first;
	EXPECT_GE (start, grid.bar) << "a bar of input is recorded before the capture";
	EXPECT_GE (size, start + 2 * grid.bar) << "too little recorded after the capture";
	std::int64_t wrong = 0;
	std::int64_t firstWrong = -1;
	for (std::int64_t p = start; p < std::min (size, start + 2 * grid.bar); ++p)
	{
		// Every wrap of the loop is crossfaded too.
		if ((p - start) % grid.bar < grid.fade)
			continue;
		const std::int64_t expected = start - grid.bar + (p - start) % grid.bar;
		if (std::lround (output[static_cast<size_t> (p)]) - 1 != expected)
		{
			if (firstWrong < 0)
				firstWrong = p;
			++wrong;
		}
	}
	EXPECT_EQ (wrong, 0) << "first wrong sample at " << firstWrong << ": "
	                     << (firstWrong >= 0 ? output[static_cast<size_t> (firstWrong)] : 0.f);
	return start;
}

// The same through a real-time server, on what a client recorded: sample i came back at transport
// frame frames[i] (−1 while stopped) with value values[i], normally `latency` frames after the plug-in
// made it. When the machine falls behind (an xrun) a period comes back a few periods late, or is
// silent because the server skipped the application; such periods are counted, not guessed at.
struct RecordedLoop
{
	std::int64_t start = -1; // the beat at which the loop started
	std::int64_t checked = 0;
	std::int64_t late = 0;
	std::int64_t unexplained = 0;
	std::int64_t firstUnexplained = -1; // index into the recording
	std::int64_t lastPosition = -1;
};

inline RecordedLoop checkRecordedOneBarLoop (const std::vector<std::int64_t>& frames, const std::vector<float>& values,
                                             size_t count, std::int64_t latency, std::int64_t period,
                                             const LoopGrid& grid)
{
	constexpr int kLatePeriods = 4;
	RecordedLoop result;
	const auto passesThrough = [] (std::int64_t p, std::int64_t value) { return value == p + 1; };
	const auto explained = [&] (std::int64_t p, std::int64_t value) {
		if (result.start < 0 || p < result.start)
			return passesThrough (p, value);
		const std::int64_t intoLoop = (p - result.start) % grid.bar;
		return intoLoop < grid.fade || value - 1 == result.start - grid.bar + intoLoop;
	};
	for (size_t i = 0; i < count; ++i)
	{
		// As in the engine tests: the two bars after the capture.
		if (frames[i] < 0 || frames[i] - latency < grid.beat ||
		    (result.start >= 0 && frames[i] - latency >= result.start + 2 * grid.bar))
			continue;
		const std::int64_t value = std::lround (values[i]);
		bool onTime = explained (frames[i] - latency, value);
		if (!onTime && result.start < 0)
		{
			bool lateThrough = false;
			for (int k = 1; k <= kLatePeriods && !lateThrough; ++k)
				lateThrough = passesThrough (frames[i] - latency - k * period, value);
			if (!lateThrough && value != 0)
			{
				// The first sample that no delay explains as the input: the loop's crossfade has begun.
				result.start = (frames[i] - latency) / grid.beat * grid.beat;
				onTime = explained (frames[i] - latency, value);
			}
		}
		++result.checked;
		result.lastPosition = frames[i] - latency;
		if (onTime)
			continue;
		bool late = value == 0;
		for (int k = 1; k <= kLatePeriods && !late; ++k)
			late = explained (frames[i] - latency - k * period, value);
		if (late)
			++result.late;
		else if (result.unexplained++ == 0)
			result.firstUnexplained = static_cast<std::int64_t> (i);
	}
	return result;
}

} // namespace bw3test
