#pragma once
// A host's process context with every value the engine uses brought into a range in which its
// arithmetic is defined: values that are not finite, or so large that positions in samples would
// overflow, count as not given (their flag is cleared, or the value becomes zero). Ordinary values
// pass unchanged. For the length of one process call the block sees this copy; the host's pointer
// is put back afterwards.

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <cmath>

namespace Steinberg {
namespace Vst {

class ContextInRange
{
public:
	// Far beyond any project (2^31 beats, 2^53 samples), and small enough that beats times samples
	// per beat and differences of positions stay exact and inside int64.
	static constexpr double kMaxBeats = 2147483648.0;
	static constexpr int64 kMaxSamples = int64 {1} << 53;
	static constexpr double kMinSampleRate = 1000.0;
	static constexpr double kMaxSampleRate = 10000000.0;

	explicit ContextInRange (ProcessData& block)
	: data (block)
	, hostContext (block.processContext)
	{
		if (!hostContext || inRange (*hostContext))
			return;
		context = *hostContext;
		if (!sampleRateInRange (context))
			context.sampleRate = 0; // the setup's rate applies
		if (!std::isfinite (context.tempo))
			context.state &= ~ProcessContext::kTempoValid;
		if (!isBeat (context.projectTimeMusic))
		{
			context.projectTimeMusic = 0;
			context.state &= ~ProcessContext::kProjectTimeMusicValid;
		}
		if (!isBeat (context.cycleStartMusic) || !isBeat (context.cycleEndMusic))
		{
			context.cycleStartMusic = 0;
			context.cycleEndMusic = 0;
			context.state &= ~ProcessContext::kCycleActive;
		}
		if (!samplesInRange (context))
			context.projectTimeSamples = 0;
		data.processContext = &context;
	}
	~ContextInRange () { data.processContext = hostContext; }
	ContextInRange (const ContextInRange&) = delete;
	ContextInRange& operator= (const ContextInRange&) = delete;

private:
	static bool isBeat (double value) { return std::fabs (value) < kMaxBeats; }
	static bool sampleRateInRange (const ProcessContext& c)
	{
		return c.sampleRate >= kMinSampleRate && c.sampleRate <= kMaxSampleRate;
	}
	static bool samplesInRange (const ProcessContext& c)
	{
		return c.projectTimeSamples <= kMaxSamples && c.projectTimeSamples >= -kMaxSamples;
	}
	// The usual case: nothing to repair, and no copy.
	static bool inRange (const ProcessContext& c)
	{
		return sampleRateInRange (c) && std::isfinite (c.tempo) && isBeat (c.projectTimeMusic) &&
		       isBeat (c.cycleStartMusic) && isBeat (c.cycleEndMusic) && samplesInRange (c);
	}

	ProcessData& data;
	ProcessContext* const hostContext;
	ProcessContext context; // filled only when the host's needs repair
};

} // namespace Vst
} // namespace Steinberg
