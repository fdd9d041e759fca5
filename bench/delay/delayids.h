#pragma once
// Identities and the one parameter of the reference delay.

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/vst/vsttypes.h"

namespace referencedelay {

// The delay as it is, and the same delay asking of a host what the looper asks: as many parameters
// and every item of the process context. The second tells how much of a host's cost per block goes
// with those alone.
struct DelayFlavour
{
	const char* name;
	Steinberg::FUID processor;
	Steinberg::FUID controller;
	Steinberg::int32 parameterCount;
	Steinberg::uint32 contextRequirements;
};

static const DelayFlavour kPlainDelay {"Reference Delay",
                                       Steinberg::FUID (0x5E7A31C2, 0x0B8D4F61, 0x9C2A77E4, 0x41D3B905),
                                       Steinberg::FUID (0x2F96D0A8, 0x6A1E4C37, 0xB45C0E19, 0x8E72F6D3), 1, 0};
static const DelayFlavour kManyParameterDelay {
    "Reference Delay 64", Steinberg::FUID (0x7C0E5B14, 0x39A24D8E, 0x8F61D2A7, 0x0B4C93E6),
    Steinberg::FUID (0x1A9F6C3D, 0x52E84B70, 0xA3D7158C, 0x6E20F94B), 64, 0x7FF};

constexpr Steinberg::Vst::ParamID kDelayId = 0;
// The parameter's normalized value is the delay in seconds, up to one second.
constexpr double kMaxDelaySeconds = 1.0;
constexpr double kDefaultDelay = 1.0;

} // namespace referencedelay
