#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bw3host {

// A render script: one event per line, "<beat> <command> [arguments]", '#' starts a comment.
// Beats are quarter notes of render time since the start, counted at the tempo in force, whatever
// the transport does (so "8 jump 0" happens once, and events after a "stop" still happen).
//   0 play                  start the transport
//   16 stop                 stop it
//   8 jump 4                move the song position to beat 4
//   4 cycle 0 8             cycle from beat 0 to beat 8   |   12 cycle off
//   2 param 0 1.0           parameter id, normalized value, at the exact sample of the beat
//   6 step 1 2 15 0.8       sequencer step edit: loop slot 0-3, track 0-3, step 0-15, value 0…1
//   7 tempo 140             beats per minute
struct TimelineEvent
{
	enum class Kind
	{
		kPlay,
		kStop,
		kJump,
		kCycle,
		kCycleOff,
		kParam,
		kStep,
		kTempo,
	};

	double beat = 0.0;
	Kind kind = Kind::kPlay;
	int line = 0;
	// jump: target beat; cycle: start and end; param: value; step: value; tempo: bpm.
	double first = 0.0;
	double second = 0.0;
	std::uint32_t parameterId = 0;
	std::int32_t loop = 0;
	std::int32_t track = 0;
	std::int32_t step = 0;
};

struct Timeline
{
	// In time order; events at the same beat keep the order of their lines.
	std::vector<TimelineEvent> events;
};

// Parses the whole text. Every bad line is reported as "line N: reason", and then nothing is returned.
bool parseTimeline (const std::string& text, Timeline& timeline, std::vector<std::string>& errors);
bool readTimeline (const std::string& path, Timeline& timeline, std::vector<std::string>& errors);

std::string describe (const TimelineEvent& event);

} // namespace bw3host
