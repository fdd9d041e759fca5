#pragma once
// The reference delay's state: the delay parameter's normalized value, one little-endian double.

#include "base/source/fstreamer.h"

#include <algorithm>
#include <optional>

namespace referencedelay {

inline std::optional<double> readDelayState (Steinberg::IBStream* state)
{
	Steinberg::IBStreamer stream (state, kLittleEndian);
	double value = 0;
	if (!stream.readDouble (value))
		return std::nullopt;
	return std::clamp (value, 0.0, 1.0);
}

inline bool writeDelayState (Steinberg::IBStream* state, double delay)
{
	Steinberg::IBStreamer stream (state, kLittleEndian);
	return stream.writeDouble (delay);
}

} // namespace referencedelay
