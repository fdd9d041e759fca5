// The host's block as the engine takes it: the first buses' channels and the transport as plain
// values. A block that finds the engine held by the main thread passes its input through.

#include "brindlewave3.h"

#include "pluginterfaces/vst/ivstprocesscontext.h"

namespace bw3 {

using Steinberg::kResultOk;
using Steinberg::Vst::AudioBusBuffers;
using Steinberg::Vst::kSample64;
using Steinberg::Vst::ProcessContext;

namespace {
EngineBus engineBus (const AudioBusBuffers& bus, bool doublePrecision)
{
	EngineBus plain;
	plain.numChannels = bus.numChannels;
	if (doublePrecision)
		plain.channels64 = bus.channelBuffers64;
	else
		plain.channels32 = bus.channelBuffers32;
	return plain;
}

static_assert (TransportInfo::kPlaying == ProcessContext::kPlaying &&
                   TransportInfo::kCycleActive == ProcessContext::kCycleActive &&
                   TransportInfo::kProjectTimeMusicValid == ProcessContext::kProjectTimeMusicValid &&
                   TransportInfo::kTempoValid == ProcessContext::kTempoValid,
               "the engine's transport flags are those of VST 3");

TransportInfo transportInfo (const ProcessContext& context)
{
	TransportInfo info;
	info.state = context.state;
	info.sampleRate = context.sampleRate;
	info.tempo = context.tempo;
	info.projectTimeMusic = context.projectTimeMusic;
	info.projectTimeSamples = context.projectTimeSamples;
	info.cycleStartMusic = context.cycleStartMusic;
	info.cycleEndMusic = context.cycleEndMusic;
	return info;
}
} // namespace

tresult PLUGIN_API Brindlewave3::process (ProcessData& data)
{
	const AudioBlockScope block (*this, data.numSamples);
	if (block.ownsEngine ())
		collectParameterChanges (data);
	else
		deferParameterChanges (data.inputParameterChanges);
	if (data.numInputs < 1 || data.numOutputs < 1 || !data.inputs || !data.outputs)
	{
		if (block.ownsEngine ())
			engine.applyParameters (parameterPoints.begin (), parameterPoints.end ());
		return kResultOk;
	}
	data.outputs[0].silenceFlags = 0;
	EngineBlock plain;
	plain.numSamples = data.numSamples;
	plain.doublePrecision = data.symbolicSampleSize == kSample64;
	plain.input = engineBus (data.inputs[0], plain.doublePrecision);
	plain.output = engineBus (data.outputs[0], plain.doublePrecision);
	TransportInfo transport;
	if (data.processContext)
	{
		transport = transportInfo (*data.processContext);
		plain.transport = &transport;
	}
	// The main thread holds the engine (a host processing while it switches the component): the
	// input passes through untouched for this block.
	if (!block.ownsEngine ())
		LoopEngine::passThrough (plain);
	else
		engine.process (plain, parameterPoints.begin (), parameterPoints.end ());
	return kResultOk;
}

} // namespace bw3
