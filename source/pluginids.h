#pragma once
// Class identities hosts store in their projects: never change them.

#include "pluginterfaces/base/funknown.h"

namespace bw3 {

using Steinberg::FUID;
using Steinberg::int32;

static const FUID kBrindlewave3ProcessorUID (0x97014908, 0x44D5490D, 0x8A61E146, 0x89C5E8CC);
static const FUID kBrindlewave3ControllerUID (0xB8DE87BA, 0x2D9C4B5C, 0x8D581D37, 0x63AE079E);

// The VST 2 unique id, 'loop'.
constexpr int32 kVst2UniqueId = 0x6C6F6F70;

constexpr const char* kVendorName = "Ferncastle";
constexpr const char* kVendorUrl = "https://www.ferncastle.audio";
constexpr const char* kVendorEmail = "mailto:support@ferncastle.audio";
constexpr const char* kPluginVersion = "1.3.0.1";
constexpr const char* kSdkVersionString = "VST 3.7.2";

} // namespace bw3
