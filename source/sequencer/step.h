#pragma once

#include <cstdint>

namespace bw3 {

// One step of a track: the value it sets its target to when the track reaches it.
struct Step
{
	void clear () { value = defaultValue; }

	std::int32_t index {0};
	double start {0.0}; // beat within the track's cycle
	double value {0.5};
	double defaultValue {0.5};
	std::int32_t sampleOffset {0}; // where in the current block the step was last reached
};

// A step reached during the current block, waiting for the sample loop to apply it.
struct StepFifoEntry
{
	double value {0.0};
	std::int32_t stepIndex {0};
	std::int64_t sampleOffset {0};
};

} // namespace bw3
