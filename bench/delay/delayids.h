#pragma once
// Identities and the one parameter of the reference delay.

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/vst/vsttypes.h"

namespace referencedelay {

static const Steinberg::FUID kProcessorUID (0x5E7A31C2, 0x0B8D4F61, 0x9C2A77E4, 0x41D3B905);
static const Steinberg::FUID kControllerUID (0x2F96D0A8, 0x6A1E4C37, 0xB45C0E19, 0x8E72F6D3);

constexpr Steinberg::Vst::ParamID kDelayId = 0;
// The parameter's normalized value is the delay in seconds, up to one second.
constexpr double kMaxDelaySeconds = 1.0;
constexpr double kDefaultDelay = 1.0;

} // namespace referencedelay
