#pragma once
// The binary payloads exchanged between the processor and the controller. Both ends copy these
// records as they lie in memory (little-endian), so their layouts are fixed to the byte.

#include "paramids.h"

#include "pluginterfaces/base/ftypes.h"

#include <cstddef>

namespace Steinberg {
namespace Vst {

namespace MessageIds {
constexpr const char* kBinaryMessage = "BinaryMessage";
constexpr const char* kAudioData = "AudioData";
constexpr const char* kUpdateSequencer = "UpdateSequencer";
constexpr const char* kSetStepValue = "SetStepValue";
constexpr const char* kStepValue = "StepValue";
constexpr const char* kSetSpeed = "SetSpeed";
constexpr const char* kSetSpeedValue = "SetSpeedValue";
constexpr const char* kClear = "Clear";
constexpr const char* kLoadPreset = "LoadPreset";
} // namespace MessageIds

// One sequencer track as the editor sees it.
struct SequencerTrackRecord
{
	double values[kNumSteps] = {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
	double speed = 1.0;
	uint8 active = 0;
	uint8 empty = 1;
	uint8 padding[2] = {};
	int32 lastStep = 0; // the step last reached, -1 before the first
};

// All sixteen tracks of the four slots, with what the editor needs to place them. Track slot 4 of
// every loop is never filled.
struct LoopSequencerData
{
	static constexpr int32 kTrackSlots = 5;
	enum UpdateMode : int32
	{
		kStepTick = 0,
		kFullRefresh = 2,
		kFollow = 3
	};

	SequencerTrackRecord tracks[kNumLoops][kTrackSlots];
	int32 playingLoop = 0;
	uint8 anyLoopOn = 0;
	uint8 padding[3] = {};
	int32 updateMode = kStepTick;
	uint8 trailingPadding[4] = {};
};

// The payload of "SetStepValue" (step and value) and of "SetSpeed" (value is the speed factor).
struct StepMessage
{
	int32 loop = 0;
	int32 track = 0;
	uint8 unused = 0;
	uint8 padding[3] = {};
	int32 step = 0;
	double value = 0;
};

static_assert (sizeof (SequencerTrackRecord) == 144, "track record layout");
static_assert (offsetof (SequencerTrackRecord, speed) == 128, "track record layout");
static_assert (offsetof (SequencerTrackRecord, active) == 136, "track record layout");
static_assert (offsetof (SequencerTrackRecord, empty) == 137, "track record layout");
static_assert (offsetof (SequencerTrackRecord, lastStep) == 140, "track record layout");
static_assert (sizeof (LoopSequencerData) == 2896, "sequencer record layout");
static_assert (offsetof (LoopSequencerData, tracks[1][0]) == 720, "sequencer record layout");
static_assert (offsetof (LoopSequencerData, playingLoop) == 2880, "sequencer record layout");
static_assert (offsetof (LoopSequencerData, anyLoopOn) == 2884, "sequencer record layout");
static_assert (offsetof (LoopSequencerData, updateMode) == 2888, "sequencer record layout");
static_assert (sizeof (StepMessage) == 24, "step message layout");
static_assert (offsetof (StepMessage, unused) == 8, "step message layout");
static_assert (offsetof (StepMessage, step) == 12, "step message layout");
static_assert (offsetof (StepMessage, value) == 16, "step message layout");

} // namespace Vst
} // namespace Steinberg
