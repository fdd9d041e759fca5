#pragma once

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/vst/vsttypes.h"

#include <string>

namespace bw3host {

// UTF-16 text from the plug-in (String128 and friends) as UTF-8; stops at the terminator or the
// given capacity, whichever comes first. Unpaired surrogates become U+FFFD.
std::string toUtf8 (const Steinberg::Vst::TChar* text, size_t capacity = std::string::npos);
std::u16string toUtf16 (const std::string& utf8);

// Class ids as 32 hex digits, the byte order being the TUID's own (the SDK's non-COM layout on Linux).
std::string toHex (const Steinberg::TUID id);

} // namespace bw3host
