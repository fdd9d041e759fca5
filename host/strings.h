#pragma once

#include "pluginterfaces/base/funknown.h"

#include <string>

namespace bw3host {

// Class ids as 32 hex digits, the byte order being the TUID's own (the SDK's non-COM layout on Linux).
std::string toHex (const Steinberg::TUID id);

} // namespace bw3host
