#pragma once
// The binary payloads exchanged between the processor and the controller. Both ends copy these
// records as they lie in memory (little-endian), so their layouts are fixed to the byte.

#include "engine/sequencerrecord.h"
#include "paramids.h"

#include "pluginterfaces/base/ftypes.h"

#include <cstddef>

namespace bw3 {

using Steinberg::int32;
using Steinberg::uint8;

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

static_assert (sizeof (StepMessage) == 24, "step message layout");
static_assert (offsetof (StepMessage, unused) == 8, "step message layout");
static_assert (offsetof (StepMessage, step) == 12, "step message layout");
static_assert (offsetof (StepMessage, value) == 16, "step message layout");

} // namespace bw3
