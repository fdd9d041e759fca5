#pragma once
// What the engine gets for one block, as plain values: the audio of the first input and output
// bus, and the host's transport at the block's first sample.

#include <cstdint>

namespace Steinberg {
namespace Vst {

struct TransportInfo
{
	double sampleRate = 0; // not given: the setup's rate applies
	double tempo = 0;
	bool tempoValid = false;
	double projectTimeMusic = 0;
	bool projectTimeMusicValid = false;
	std::int64_t projectTimeSamples = 0;
	bool playing = false;
	bool cycleActive = false;
	double cycleStartMusic = 0;
	double cycleEndMusic = 0;
};

// One bus: channel pointers of the block's sample size (the other pointer is unused).
struct EngineBus
{
	std::int32_t numChannels = 0;
	float** channels32 = nullptr;
	double** channels64 = nullptr;
};

struct EngineBlock
{
	std::int32_t numSamples = 0;
	bool doublePrecision = false;
	EngineBus input;
	EngineBus output;
	const TransportInfo* transport = nullptr; // none: the host gave no transport
};

// A parameter's new value from the block's sample `offset` on (inside 0…numSamples; a point at the
// block's end applies after its last sample).
struct ParameterPoint
{
	std::int32_t offset = 0;
	std::int32_t id = 0;
	double value = 0;
};

} // namespace Vst
} // namespace Steinberg
