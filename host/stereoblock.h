#pragma once

#include "pluginterfaces/vst/ivstaudioprocessor.h"

namespace bw3host {

// One 32-bit stereo block as a host hands it to IAudioProcessor::process, for drivers that call the
// processor themselves (from another thread, with any context) rather than through PluginInstance.
class StereoBlock
{
public:
	StereoBlock (float** inputs, float** outputs)
	{
		input_.numChannels = 2;
		input_.channelBuffers32 = inputs;
		output_.numChannels = 2;
		output_.channelBuffers32 = outputs;
		data_.processMode = Steinberg::Vst::kRealtime;
		data_.symbolicSampleSize = Steinberg::Vst::kSample32;
		data_.numInputs = 1;
		data_.numOutputs = 1;
		data_.inputs = &input_;
		data_.outputs = &output_;
	}
	StereoBlock (const StereoBlock&) = delete;
	StereoBlock& operator= (const StereoBlock&) = delete;

	Steinberg::Vst::ProcessData& data (Steinberg::int32 samples, Steinberg::Vst::IParameterChanges* inputChanges,
	                                   Steinberg::Vst::IParameterChanges* outputChanges,
	                                   Steinberg::Vst::ProcessContext* context)
	{
		data_.numSamples = samples;
		data_.inputParameterChanges = inputChanges;
		data_.outputParameterChanges = outputChanges;
		data_.processContext = context;
		return data_;
	}

private:
	Steinberg::Vst::AudioBusBuffers input_ {};
	Steinberg::Vst::AudioBusBuffers output_ {};
	Steinberg::Vst::ProcessData data_;
};

} // namespace bw3host
