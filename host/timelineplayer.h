#pragma once

#include "host/runloop.h"
#include "host/timeline.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bw3host {

// An event as it was carried out, at the sample where the plug-in saw it.
struct AppliedEvent
{
	TimelineEvent event;
	std::int64_t sample = 0;
};

// What a timeline is played into: a plug-in instance, or the live application's engine.
class TimelineTarget
{
public:
	virtual ~TimelineTarget () = default;
	// The length of a quarter note at the tempo in force.
	virtual double samplesPerBeat () const = 0;
	// A transport event or a step edit, before the next block.
	virtual void apply (const TimelineEvent& event) = 0;
	// A parameter event, `offset` samples into the next block.
	virtual void applyParameter (const TimelineEvent& event, std::int32_t offset) = 0;
	// Frames [first, first + frames) of the audio.
	virtual bool process (size_t first, std::int32_t frames, std::string& error) = 0;
};

// Plays a timeline over a length of audio block by block, as a DAW plays a track: transport events
// and step edits take effect at the first block that starts at or after their beat, parameter
// events at their exact sample inside the block. Beats count render time at the tempo in force. The
// run loop advances 10 ms for every 10 ms of audio, at any sample rate.
class TimelinePlayer
{
public:
	TimelinePlayer (const Timeline& timeline, RunLoop& runLoop);

	bool play (TimelineTarget& target, size_t frames, std::int32_t blockSize, double sampleRate, std::string& error);

	const std::vector<AppliedEvent>& appliedEvents () const { return applied_; }
	std::int64_t blocks () const { return blocks_; }
	std::int64_t runLoopTicks () const { return runLoopTicks_; }

private:
	const Timeline& timeline_;
	RunLoop& runLoop_;
	std::vector<AppliedEvent> applied_;
	std::int64_t blocks_ = 0;
	std::int64_t runLoopTicks_ = 0;
};

} // namespace bw3host
