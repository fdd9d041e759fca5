#pragma once
// A stretch of a block as a block of its own, as a host that splits its blocks would pass it: each
// bus moved on to the stretch's first sample, and the transport as the host would give it there.
// Lives on the audio thread's stack; nothing is allocated.

#include "engine/contextinrange.h"
#include "engine/engineblock.h"

#include <cmath>
#include <cstdint>

namespace bw3 {

class BlockPiece
{
public:
	// The buses of this plug-in have one or two channels; a host that passes more gets its block
	// whole (fits() is false).
	static constexpr std::int32_t kMaxChannels = 8;

	static bool fits (const EngineBlock& block)
	{
		return block.input.numChannels <= kMaxChannels && block.output.numChannels <= kMaxChannels;
	}

	// `block` fits; `setupRate` stands in for a transport without a sample rate.
	BlockPiece (const EngineBlock& block, std::int32_t offset, std::int32_t length, double setupRate)
	: piece (block)
	{
		piece.numSamples = length;
		if (block.doublePrecision)
		{
			piece.input.channels64 = moveOn (block.input.channels64, block.input.numChannels, offset, inputs64);
			piece.output.channels64 = moveOn (block.output.channels64, block.output.numChannels, offset, outputs64);
		}
		else
		{
			piece.input.channels32 = moveOn (block.input.channels32, block.input.numChannels, offset, inputs32);
			piece.output.channels32 = moveOn (block.output.channels32, block.output.numChannels, offset, outputs32);
		}
		if (block.transport)
		{
			transport = *block.transport;
			advance (transport, offset, setupRate);
			piece.transport = &transport;
		}
	}
	BlockPiece (const BlockPiece&) = delete;
	BlockPiece& operator= (const BlockPiece&) = delete;

	EngineBlock& block () { return piece; }

private:
	template <typename Sample>
	static Sample** moveOn (Sample** channels, std::int32_t count, std::int32_t offset, Sample* (&moved)[kMaxChannels])
	{
		if (!channels)
			return nullptr;
		for (std::int32_t c = 0; c < count; ++c)
			moved[c] = channels[c] ? channels[c] + offset : nullptr;
		return moved;
	}

	// The transport `samples` later; a host cycle that ends in between has wrapped to its start.
	static void advance (TransportInfo& context, std::int32_t samples, double setupRate)
	{
		if (!context.has (TransportInfo::kPlaying))
			return;
		context.projectTimeSamples += samples;
		const double rate = context.sampleRate > 0 ? context.sampleRate : setupRate;
		if (!context.has (TransportInfo::kTempoValid) || !(context.tempo > 0) || !(rate > 0))
			return;
		const double samplesPerBeat = 60.0 * rate / context.tempo;
		const double start = context.projectTimeMusic;
		context.projectTimeMusic += samples / samplesPerBeat;
		const double cycle = context.cycleEndMusic - context.cycleStartMusic;
		if (context.has (TransportInfo::kCycleActive) && cycle > 0 && start < context.cycleEndMusic &&
		    context.projectTimeMusic >= context.cycleEndMusic)
		{
			context.projectTimeMusic -= cycle;
			// At a tempo near zero a cycle spans more samples than any position can hold: the position
			// in samples then stays where it is.
			const double cycleSamples = cycle * samplesPerBeat;
			if (cycleSamples < static_cast<double> (ContextInRange::kMaxSamples))
				context.projectTimeSamples -= static_cast<std::int64_t> (std::llround (cycleSamples));
		}
	}

	EngineBlock piece;
	float* inputs32[kMaxChannels] = {};
	float* outputs32[kMaxChannels] = {};
	double* inputs64[kMaxChannels] = {};
	double* outputs64[kMaxChannels] = {};
	TransportInfo transport {};
};

} // namespace bw3
