#pragma once
// What the engine gets for one block, as plain values: the audio of the first input and output
// bus, and the host's transport at the block's first sample.

#include <cstdint>

namespace bw3 {

struct TransportInfo
{
	// The flags of `state`; their values are those of VST 3, so that a host's state word passes as it is.
	static constexpr std::uint32_t kPlaying = 1u << 1;
	static constexpr std::uint32_t kCycleActive = 1u << 2;
	static constexpr std::uint32_t kProjectTimeMusicValid = 1u << 9;
	static constexpr std::uint32_t kTempoValid = 1u << 10;

	std::uint32_t state = 0;
	double sampleRate = 0; // not given: the setup's rate applies
	double tempo = 0;
	double projectTimeMusic = 0;
	std::int64_t projectTimeSamples = 0;
	double cycleStartMusic = 0;
	double cycleEndMusic = 0;

	bool has (std::uint32_t flag) const { return (state & flag) != 0; }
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

} // namespace bw3
