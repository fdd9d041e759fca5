#pragma once
// A host's transport with every value the engine uses brought into a range in which its arithmetic
// is defined: values that are not finite, or so large that positions in samples would overflow,
// count as not given (their flag is cleared, or the value becomes zero). Ordinary values pass
// unchanged.

#include "engine/engineblock.h"

#include <cmath>
#include <cstdint>

namespace bw3 {

class ContextInRange
{
public:
	// Far beyond any project (2^31 beats, 2^53 samples), and small enough that beats times samples
	// per beat and differences of positions stay exact and inside int64.
	static constexpr double kMaxBeats = 2147483648.0;
	static constexpr std::int64_t kMaxSamples = std::int64_t {1} << 53;
	static constexpr double kMinSampleRate = 1000.0;
	static constexpr double kMaxSampleRate = 10000000.0;

	static void repair (TransportInfo& context)
	{
		if (!sampleRateInRange (context))
			context.sampleRate = 0; // the setup's rate applies
		if (!std::isfinite (context.tempo))
			context.state &= ~TransportInfo::kTempoValid;
		if (!isBeat (context.projectTimeMusic))
		{
			context.projectTimeMusic = 0;
			context.state &= ~TransportInfo::kProjectTimeMusicValid;
		}
		if (!isBeat (context.cycleStartMusic) || !isBeat (context.cycleEndMusic))
		{
			context.cycleStartMusic = 0;
			context.cycleEndMusic = 0;
			context.state &= ~TransportInfo::kCycleActive;
		}
		if (!samplesInRange (context))
			context.projectTimeSamples = 0;
	}

	static bool inRange (const TransportInfo& c)
	{
		return sampleRateInRange (c) && std::isfinite (c.tempo) && isBeat (c.projectTimeMusic) &&
		       isBeat (c.cycleStartMusic) && isBeat (c.cycleEndMusic) && samplesInRange (c);
	}

private:
	static bool isBeat (double value) { return std::fabs (value) < kMaxBeats; }
	static bool sampleRateInRange (const TransportInfo& c)
	{
		return c.sampleRate >= kMinSampleRate && c.sampleRate <= kMaxSampleRate;
	}
	static bool samplesInRange (const TransportInfo& c)
	{
		return c.projectTimeSamples <= kMaxSamples && c.projectTimeSamples >= -kMaxSamples;
	}
};

} // namespace bw3
