#include "app/loopanchor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace bw3live {

using Steinberg::Vst::ProcessContext;

namespace {
// A jump of the song position by less than this is ordinary progress, as the looper counts it.
constexpr std::int64_t kJumpSamples = 4;
// Beats of each entry of the size list, "1 bar" to "1/128 ".
constexpr double kBeatsOfSize[] = {4.0,       2.0,  4.0 / 3.0, 1.0,   2.0 / 3.0, 0.5,
                                   1.0 / 3.0, 0.25, 1.0 / 6.0, 0.125, 0.0625,    0.03125};
constexpr int kSizes = 12;
constexpr double kFadeSeconds = 0.01;
} // namespace

double loopLength (double sizeValue, double tempo, double sampleRate)
{
	const int index = std::clamp (static_cast<int> (kSizes * sizeValue), 0, kSizes - 1);
	double length = kBeatsOfSize[index] * 60.0 * sampleRate / tempo;
	while (length > 0.0 && length < kFadeSeconds * sampleRate)
		length *= 2.0;
	return length;
}

std::int64_t LoopAnchor::nextBeat (std::int64_t sample) const
{
	if (beatLength_ <= 0)
		return sample;
	const std::int64_t beats = (sample + beatLength_ - 1) / beatLength_;
	return beats * beatLength_;
}

void LoopAnchor::period (const ProcessContext& context, std::int32_t frames, std::uint8_t switched, std::uint8_t on)
{
	const bool playing = (context.state & ProcessContext::kPlaying) != 0;
	const double tempo = (context.state & ProcessContext::kTempoValid) ? context.tempo : 120.0;
	const double samplesPerBeat = 60.0 * context.sampleRate / tempo;
	const bool wasOn = slotsOn_ != 0;
	slotsOn_ = static_cast<std::uint8_t> ((slotsOn_ & ~switched) | (on & switched));
	const bool nowOn = slotsOn_ != 0;
	periodStart_ = static_cast<std::int64_t> (samplesPerBeat * context.projectTimeMusic);
	beatLength_ = static_cast<std::int64_t> (samplesPerBeat);

	if (!playing)
	{
		// Stopped, the looper decides anew at the next start; the last slot off ends it at once.
		looping_ = looping_ && nowOn;
		stopAt_ = -1;
		rolling_ = false;
		return;
	}
	if (!rolling_)
	{
		// Starting with a slot on plays the loop from the start position.
		looping_ = nowOn;
		anchor_ = periodStart_;
	}
	else
	{
		const std::int64_t advance = context.projectTimeSamples - lastSamples_;
		if (looping_ && tempo == tempo_ && advance != 0 && std::llabs (advance - lastFrames_) >= kJumpSamples)
			anchor_ = 0;
		if (!wasOn && nowOn)
		{
			if (stopAt_ >= 0)
				stopAt_ = -1; // the stop is cancelled; the loop goes on without a new capture
			else if (!looping_)
			{
				looping_ = true;
				anchor_ = nextBeat (periodStart_);
			}
		}
		else if (wasOn && !nowOn && looping_)
			stopAt_ = nextBeat (periodStart_);
	}
	if (stopAt_ >= 0 && stopAt_ < periodStart_ + frames)
	{
		looping_ = false;
		stopAt_ = -1;
	}
	rolling_ = true;
	tempo_ = tempo;
	lastSamples_ = context.projectTimeSamples;
	lastFrames_ = frames;
}

std::int64_t LoopAnchor::nextStart (std::int64_t from, double length) const
{
	if (!looping_ || length < 1.0)
		return -1;
	if (anchor_ >= from)
		return anchor_;
	const double cycles = std::ceil (static_cast<double> (from - anchor_) / length);
	return anchor_ + static_cast<std::int64_t> (std::ceil (cycles * length - 1e-9));
}

} // namespace bw3live
