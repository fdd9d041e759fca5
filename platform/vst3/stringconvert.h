#pragma once
// UTF-16 <-> UTF-8 conversion for the SDK's TChar strings.

#include "pluginterfaces/vst/vsttypes.h"

#include <string>

namespace VST3 {
namespace StringConvert {

std::string convert (const Steinberg::Vst::TChar* str);
std::string convert (const Steinberg::Vst::TChar* str, size_t maxCharacters);
std::u16string convert (const std::string& utf8);
// Writes at most maxCharacters - 1 characters and a terminating zero.
bool convert (const std::string& utf8, Steinberg::Vst::TChar* str, size_t maxCharacters);

} // namespace StringConvert
} // namespace VST3
