/*
 * Plays a timeline into a TimelineTarget one block at a time. For each block it applies the due
 * transport and step events at the block start, pumps the run loop, applies parameter events at
 * their sample offsets, processes the block, and then advances the run loop by whole 10 ms ticks
 * of rendered audio. Each play() call resets the applied-event log and the block and tick
 * counters.
 */
#include "host/timelineplayer.h"

#include <algorithm>
#include <cmath>

namespace bw3host {

namespace {
constexpr double kBeatTolerance = 1e-9;
constexpr std::int64_t kRunLoopStepMilliseconds = 10;
} // namespace

TimelinePlayer::TimelinePlayer (const Timeline& timeline, RunLoop& runLoop)
: timeline_ (timeline)
, runLoop_ (runLoop)
{}

bool TimelinePlayer::play (TimelineTarget& target, size_t frames, std::int32_t blockSize, double sampleRate,
                           std::string& error)
{
	// The negated comparison also rejects a NaN sample rate. A block size of zero would make the
	// loop below never advance.
	if (blockSize <= 0 || !(sampleRate > 0.0))
	{
		error = "a render needs blocks of at least one frame and a positive sample rate";
		return false;
	}
	applied_.clear ();
	blocks_ = 0;
	runLoopTicks_ = 0;
	const std::vector<TimelineEvent>& events = timeline_.events;
	// Marks events already carried out, so that each event fires once, even though every block
	// rescans the whole list.
	std::vector<bool> done (events.size (), false);
	double blockStartBeat = 0.0;
	for (size_t first = 0; first < frames; first += static_cast<size_t> (blockSize))
	{
		const auto blockFrames =
		    static_cast<std::int32_t> (std::min<size_t> (static_cast<size_t> (blockSize), frames - first));
		const auto blockStartSample = static_cast<std::int64_t> (first);

		for (size_t i = 0; i < events.size (); ++i)
		{
			// Non-parameter events fire at the first block whose start beat reaches their beat. At
			// 120 bpm and 44100 Hz a beat is 22050 samples, so with 512-frame blocks an event at
			// beat 1 fires at sample 22528.
			if (!done[i] && events[i].kind != TimelineEvent::Kind::kParam &&
			    events[i].beat <= blockStartBeat + kBeatTolerance)
			{
				target.apply (events[i]);
				applied_.push_back ({events[i], blockStartSample});
				done[i] = true;
			}
		}
		// Step edits reach the processor before the block, as a GUI edit on the main thread would.
		runLoop_.pump ();

		// Read after the transport events, so a tempo event due at this block already sets this
		// block's beat span.
		const double samplesPerBeat = target.samplesPerBeat ();
		const double blockEndBeat = blockStartBeat + blockFrames / samplesPerBeat;
		for (size_t i = 0; i < events.size (); ++i)
		{
			if (done[i] || events[i].kind != TimelineEvent::Kind::kParam ||
			    events[i].beat >= blockEndBeat - kBeatTolerance)
				continue;
			// Example: 22050 samples per beat and an event 0.01 beats into the block gives
			// round(220.5) = 221. An event from before the block start is clamped to offset 0.
			const auto offset = static_cast<std::int32_t> (std::clamp<double> (
			    std::round ((events[i].beat - blockStartBeat) * samplesPerBeat), 0.0, blockFrames - 1.0));
			target.applyParameter (events[i], offset);
			applied_.push_back ({events[i], blockStartSample + offset});
			done[i] = true;
		}

		if (!target.process (first, blockFrames, error))
			return false;
		++blocks_;
		// Counts render time only, so jumps and stops never move later events.
		blockStartBeat = blockEndBeat;

		const auto rendered = static_cast<std::int64_t> (first) + blockFrames;
		// Example at 44100 Hz: after 512 frames, 1.16 ticks are due, so 1 tick runs. One long
		// block can run several ticks.
		const auto ticksDue =
		    static_cast<std::int64_t> (std::floor (rendered * 1000.0 / kRunLoopStepMilliseconds / sampleRate));
		for (; runLoopTicks_ < ticksDue; ++runLoopTicks_)
			runLoop_.advance (kRunLoopStepMilliseconds);
	}
	return true;
}

} // namespace bw3host
