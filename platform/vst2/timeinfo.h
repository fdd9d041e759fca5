#pragma once
// The VST 2 host's time record as a VST 3 process context.

#include "vst2abi.h"

#include "pluginterfaces/vst/ivstprocesscontext.h"

namespace Steinberg {
namespace Vst {

// What the adapter asks audioMasterGetTime for.
constexpr int32 kVst2TimeInfoRequest = vst2::kVstNanosValid | vst2::kVstPpqPosValid | vst2::kVstTempoValid |
                                       vst2::kVstBarsValid | vst2::kVstCyclePosValid | vst2::kVstTimeSigValid |
                                       vst2::kVstClockValid;

// Fills `context` for a block from the host's answer (null when the host gave none: then only the
// sample rate and the continuous time are known). `continuousSamples` counts the samples processed
// since the effect was resumed.
void fillProcessContext (const vst2::VstTimeInfo* info, double sampleRate, int64 continuousSamples,
                         ProcessContext& context);

// Moves a context on by `samples`, for a host block processed in several pieces.
void advanceProcessContext (ProcessContext& context, int32 samples);

} // namespace Vst
} // namespace Steinberg
