#pragma once
// Parameter identifiers shared by the processor, the controller and the editor.

#include <cstdint>

namespace bw3 {

enum ParamId : uint32_t
{
	kLoopOn = 0,         // 0-3
	kLoopSize = 4,       // 4-7
	kLoopPitch = 8,      // 8-11
	kLoopReverse = 12,   // 12-15
	kLoopFxOn = 16,      // 16-19
	kLoopFxType = 20,    // 20-23
	kLoopFxParam = 24,   // 24-27
	kLoopDryWet = 28,    // 28-31
	kLoopFreePitch = 32, // 32-35
	kSeqLoopSelect = 36,
	kSeqParamSelect = 37,
	kSeqSpeedSelect = 38,
	kSeqStep = 39, // 39-54
	kViewSize = 55,
	kRecall = 56,
	kTabSelect = 57,
	kButtonMode = 58,
	kScopeSpeed = 59,
	kSeqFollow = 60,
	kLoopSeqParam = 61, // 61-64
	kProgram = 65,
	kBypass = 66,
	kParamCount = 67
};

// Sequencer tracks, in the order of the "seqParamSelect" list.
enum SeqTrack : int32_t
{
	kLoopSizeTrack = 0,
	kDryWetTrack = 1,
	kParamTrack = 2,
	kPitchTrack = 3
};

constexpr int kNumLoops = 4;
constexpr int kNumSteps = 16;
constexpr int kNumSeqTracks = 4;
constexpr int kNumLoopSizes = 12;
constexpr int kNumFxTypes = 6;

} // namespace bw3
