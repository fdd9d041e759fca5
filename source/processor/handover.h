#pragma once
// What the main thread hands to the audio thread (commands), and what comes back (a snapshot of the
// engine's persistent settings and display data, taken at the end of a block).

#include "messagetypes.h"
#include "statestream.h"

#include <variant>

namespace bw3 {

using Steinberg::int32;
using Steinberg::uint64;

// A restore from a state stream: the fields that could be read, applied in stream order.
struct StateRestore
{
	StateImage image;
	int32 fieldsRead = 0;
};

struct StepEdit
{
	int32 loop = 0;
	int32 track = 0;
	int32 step = 0;
	double value = 0;
};

struct SpeedEdit
{
	int32 loop = 0;
	int32 track = 0;
	double speed = 1.0;
};

struct ClearRequest
{
	bool allTracks = false;
};

using MainThreadCommand = std::variant<StateRestore, StepEdit, SpeedEdit, ClearRequest>;

// Cumulative counts of the display updates the engine asked for; the timer sends an update for
// every count that moved since it last looked, so no request is lost between two ticks.
struct DisplayRequests
{
	uint64 stepTicks = 0;
	uint64 refreshes = 0;
	uint64 follows = 0;
};

struct EngineSnapshot
{
	StateImage state;
	LoopSequencerData display;
	DisplayRequests requests;
	uint64 commandsApplied = 0;
	// The settings and sequencer contents that state and display were filled with; all but the
	// steps the tracks are at stay the same between two changes.
	uint64 contents = 0;
};

// The effect of a command on the persistent settings alone, for the main thread's view of a
// restore or an edit that the audio thread has not applied yet.
void applyToImage (StateImage& image, const MainThreadCommand& command);

} // namespace bw3
