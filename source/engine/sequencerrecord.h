#pragma once
// The sequencers as the editor shows them, in the record that the processor sends it. Both ends
// copy the record as it lies in memory (little-endian), so its layout is fixed to the byte.

#include "paramids.h"

#include <cstddef>
#include <cstdint>

namespace bw3 {

// One sequencer track as the editor sees it.
struct SequencerTrackRecord
{
	double values[kNumSteps] = {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
	double speed = 1.0;
	std::uint8_t active = 0;
	std::uint8_t empty = 1;
	std::uint8_t padding[2] = {};
	std::int32_t lastStep = 0; // the step last reached, -1 before the first
};

// All sixteen tracks of the four slots, with what the editor needs to place them. Track slot 4 of
// every loop is never filled.
struct LoopSequencerData
{
	static constexpr std::int32_t kTrackSlots = 5;
	enum UpdateMode : std::int32_t
	{
		kStepTick = 0,
		kFullRefresh = 2,
		kFollow = 3
	};

	SequencerTrackRecord tracks[kNumLoops][kTrackSlots];
	std::int32_t playingLoop = 0;
	std::uint8_t anyLoopOn = 0;
	std::uint8_t padding[3] = {};
	std::int32_t updateMode = kStepTick;
	std::uint8_t trailingPadding[4] = {};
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

} // namespace bw3
