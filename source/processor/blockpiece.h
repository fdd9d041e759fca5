#pragma once
// A stretch of a host block as a block of its own, as a host that splits its blocks would pass it:
// the first bus of each direction moved on to the stretch's first sample, and the transport as the
// host would give it there. Lives on the audio thread's stack; nothing is allocated.

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <cmath>

namespace Steinberg {
namespace Vst {

class BlockPiece
{
public:
	// The buses of this plug-in have one or two channels; a host that passes more gets its block
	// whole (fits() is false).
	static constexpr int32 kMaxChannels = 8;

	static bool fits (const ProcessData& block)
	{
		return block.inputs[0].numChannels <= kMaxChannels && block.outputs[0].numChannels <= kMaxChannels;
	}

	// `block` has an input and an output bus that fit; `setupRate` stands in for a context without
	// a sample rate.
	BlockPiece (const ProcessData& block, int32 offset, int32 length, double setupRate)
	: piece (block)
	, input (block.inputs[0])
	, output (block.outputs[0])
	{
		piece.numSamples = length;
		piece.numInputs = 1;
		piece.numOutputs = 1;
		piece.inputs = &input;
		piece.outputs = &output;
		if (block.symbolicSampleSize == kSample64)
		{
			input.channelBuffers64 = moveOn (block.inputs[0].channelBuffers64, input.numChannels, offset, inputs64);
			output.channelBuffers64 = moveOn (block.outputs[0].channelBuffers64, output.numChannels, offset, outputs64);
		}
		else
		{
			input.channelBuffers32 = moveOn (block.inputs[0].channelBuffers32, input.numChannels, offset, inputs32);
			output.channelBuffers32 = moveOn (block.outputs[0].channelBuffers32, output.numChannels, offset, outputs32);
		}
		if (block.processContext)
		{
			context = *block.processContext;
			advance (context, offset, setupRate);
			piece.processContext = &context;
		}
	}
	BlockPiece (const BlockPiece&) = delete;
	BlockPiece& operator= (const BlockPiece&) = delete;

	ProcessData& data () { return piece; }

private:
	template <typename Sample>
	static Sample** moveOn (Sample** channels, int32 count, int32 offset, Sample* (&moved)[kMaxChannels])
	{
		if (!channels)
			return nullptr;
		for (int32 c = 0; c < count; ++c)
			moved[c] = channels[c] ? channels[c] + offset : nullptr;
		return moved;
	}

	// The transport `samples` later; a host cycle that ends in between has wrapped to its start.
	static void advance (ProcessContext& context, int32 samples, double setupRate)
	{
		context.continousTimeSamples += samples;
		if (!(context.state & ProcessContext::kPlaying))
			return;
		context.projectTimeSamples += samples;
		const double rate = context.sampleRate > 0 ? context.sampleRate : setupRate;
		if (!(context.state & ProcessContext::kTempoValid) || !(context.tempo > 0) || !(rate > 0))
			return;
		const double samplesPerBeat = 60.0 * rate / context.tempo;
		const double start = context.projectTimeMusic;
		context.projectTimeMusic += samples / samplesPerBeat;
		const double cycle = context.cycleEndMusic - context.cycleStartMusic;
		if ((context.state & ProcessContext::kCycleActive) && cycle > 0 && start < context.cycleEndMusic &&
		    context.projectTimeMusic >= context.cycleEndMusic)
		{
			context.projectTimeMusic -= cycle;
			context.projectTimeSamples -= static_cast<int64> (std::llround (cycle * samplesPerBeat));
		}
	}

	ProcessData piece;
	AudioBusBuffers input;
	AudioBusBuffers output;
	Sample32* inputs32[kMaxChannels] = {};
	Sample32* outputs32[kMaxChannels] = {};
	Sample64* inputs64[kMaxChannels] = {};
	Sample64* outputs64[kMaxChannels] = {};
	ProcessContext context {};
};

} // namespace Vst
} // namespace Steinberg
