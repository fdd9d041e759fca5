/*
 * Turns the host's VstTimeInfo into a VST 3 ProcessContext. Sample rate and continuous time are
 * always set and valid. Each optional field is copied and flagged only when the host sets its flag
 * and the value passes the checks. advanceProcessContext moves positions on between the pieces of
 * a block.
 */
#include "timeinfo.h"

#include <cmath>
#include <initializer_list>

namespace Steinberg {
namespace Vst {

namespace {
bool has (const vst2::VstTimeInfo& info, int32 flag) { return (info.flags & flag) != 0; }

// Hosts fill the record themselves; a value that is not a number, or one that no 64-bit count of
// samples or nanoseconds holds, counts as not given.
constexpr double kLargestCount = 4.0e18; // room left for the blocks that follow
// NaN and infinity fail too, since comparing them with < is false; 1e19 fails as too large.
bool isCount (double value) { return std::fabs (value) < kLargestCount; }
bool allFinite (std::initializer_list<double> values)
{
	for (const double value : values)
		if (!std::isfinite (value))
			return false;
	return true;
}
} // namespace

void fillProcessContext (const vst2::VstTimeInfo* info, double sampleRate, int64 continuousSamples,
                         ProcessContext& context)
{
	// Resetting first keeps flags from the previous block from carrying over.
	context = {};
	context.sampleRate = sampleRate;
	context.continousTimeSamples = continuousSamples;
	context.state = ProcessContext::kContTimeValid;
	if (!info)
		return;

	if (has (*info, vst2::kVstTransportPlaying))
		context.state |= ProcessContext::kPlaying;
	if (has (*info, vst2::kVstTransportCycleActive))
		context.state |= ProcessContext::kCycleActive;
	if (has (*info, vst2::kVstTransportRecording))
		context.state |= ProcessContext::kRecording;
	// The host's rate only overrides the setup rate when it is positive and finite.
	if (info->sampleRate > 0 && std::isfinite (info->sampleRate))
		context.sampleRate = info->sampleRate;
	// Taken without a flag; floor rounds down, so 1023.7 becomes 1023 and -0.5 becomes -1.
	if (isCount (info->samplePos))
		context.projectTimeSamples = static_cast<TSamples> (std::floor (info->samplePos));
	if (has (*info, vst2::kVstNanosValid) && isCount (info->nanoSeconds))
	{
		// The cast drops any fraction of a nanosecond.
		context.systemTime = static_cast<int64> (info->nanoSeconds);
		context.state |= ProcessContext::kSystemTimeValid;
	}
	if (has (*info, vst2::kVstPpqPosValid) && allFinite ({info->ppqPos}))
	{
		context.projectTimeMusic = info->ppqPos;
		context.state |= ProcessContext::kProjectTimeMusicValid;
	}
	if (has (*info, vst2::kVstTempoValid) && allFinite ({info->tempo}))
	{
		context.tempo = info->tempo;
		context.state |= ProcessContext::kTempoValid;
	}
	if (has (*info, vst2::kVstBarsValid) && allFinite ({info->barStartPos}))
	{
		context.barPositionMusic = info->barStartPos;
		context.state |= ProcessContext::kBarPositionValid;
	}
	if (has (*info, vst2::kVstCyclePosValid) && allFinite ({info->cycleStartPos, info->cycleEndPos}))
	{
		context.cycleStartMusic = info->cycleStartPos;
		context.cycleEndMusic = info->cycleEndPos;
		context.state |= ProcessContext::kCycleValid;
	}
	// Integer fields are copied without range checks.
	if (has (*info, vst2::kVstTimeSigValid))
	{
		context.timeSigNumerator = info->timeSigNumerator;
		context.timeSigDenominator = info->timeSigDenominator;
		context.state |= ProcessContext::kTimeSigValid;
	}
	if (has (*info, vst2::kVstClockValid))
	{
		context.samplesToNextClock = info->samplesToNextClock;
		context.state |= ProcessContext::kClockValid;
	}
}

void advanceProcessContext (ProcessContext& context, int32 samples)
{
	context.continousTimeSamples += samples;
	// With the transport stopped, only continuous time moves.
	if (!(context.state & ProcessContext::kPlaying))
		return;
	context.projectTimeSamples += samples;
	// Quarter notes per piece: at 120 BPM and 48000 Hz, 480 samples add 480 × 120 / 2880000 =
	// 0.02.
	if ((context.state & ProcessContext::kTempoValid) && context.tempo > 0 && context.sampleRate > 0)
		context.projectTimeMusic += samples * context.tempo / (60.0 * context.sampleRate);
}

} // namespace Vst
} // namespace Steinberg
