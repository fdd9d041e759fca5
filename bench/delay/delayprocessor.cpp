/*
 * Runs a stereo delay for one flavour. The constructor takes the flavour's controller and context
 * requirements. setActive sizes one line per channel for the longest delay at the current sample
 * rate. process takes the delay parameter's last point of the block, then writes each input sample
 * into its line and outputs the sample it replaces. setState and getState move the delay value as
 * delaystate's one double.
 */
#include "delayprocessor.h"

#include "delaystate.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <algorithm>
#include <cmath>

namespace referencedelay {

using namespace Steinberg;
using namespace Steinberg::Vst;

DelayProcessor::DelayProcessor (const DelayFlavour& flavour)
: contextRequirements (flavour.contextRequirements)
{
	// The host pairs this processor with the flavour's own controller, so each flavour's parameter
	// count goes with it.
	setControllerClass (flavour.controller);
}

tresult PLUGIN_API DelayProcessor::initialize (FUnknown* context)
{
	const tresult result = AudioEffect::initialize (context);
	if (result != kResultOk)
		return result;
	addAudioInput (STR16 ("Stereo In"), SpeakerArr::kStereo);
	addAudioOutput (STR16 ("Stereo Out"), SpeakerArr::kStereo);
	return kResultOk;
}

tresult PLUGIN_API DelayProcessor::setActive (TBool state)
{
	// The lines are made here, on the main thread, long enough for the longest delay.
	const auto length = static_cast<size_t> (std::ceil (kMaxDelaySeconds * processSetup.sampleRate)) + 1;
	for (std::vector<float>& line : lines)
		line.assign (state ? length : 0, 0.f);
	position = 0;
	return AudioEffect::setActive (state);
}

tresult PLUGIN_API DelayProcessor::setProcessing (TBool) { return kResultOk; }

int32 DelayProcessor::delaySamples () const
{
	const auto samples = static_cast<int32> (delay * kMaxDelaySeconds * processSetup.sampleRate);
	// Truncates: a value of 0.5 at 48 kHz gives 24000 samples. process calls this only after
	// checking that the lines aren't empty, so the upper bound is at least 1.
	return std::clamp<int32> (samples, 1, static_cast<int32> (lines[0].size ()));
}

void DelayProcessor::takeParameterChanges (IParameterChanges* changes)
{
	const int32 count = changes ? changes->getParameterCount () : 0;
	for (int32 i = 0; i < count; ++i)
	{
		IParamValueQueue* queue = changes->getParameterData (i);
		int32 offset = 0;
		ParamValue value = 0;
		// Only the queue's last point is taken, so the delay holds one value for the whole block.
		if (queue && queue->getParameterId () == kDelayId &&
		    queue->getPoint (queue->getPointCount () - 1, offset, value) == kResultTrue)
			delay = value;
	}
}

tresult PLUGIN_API DelayProcessor::process (ProcessData& data)
{
	takeParameterChanges (data.inputParameterChanges);
	if (data.numInputs < 1 || data.numOutputs < 1 || data.symbolicSampleSize != kSample32 || lines[0].empty ())
		return kResultOk;
	const int32 length = delaySamples ();
	const int32 channels = std::min ({data.inputs[0].numChannels, data.outputs[0].numChannels, 2});
	int32 end = position;
	for (int32 c = 0; c < channels; ++c)
	{
		const float* in = data.inputs[0].channelBuffers32[c];
		float* out = data.outputs[0].channelBuffers32[c];
		float* line = lines[c].data ();
		// After the delay shrinks, the old position may lie past the new length; reading then
		// restarts at the start of the line.
		int32 at = position >= length ? 0 : position;
		for (int32 i = 0; i < data.numSamples; ++i)
		{
			const float sample = in[i];
			// Reading before writing makes each sample come out exactly length samples later; the
			// reverse order would pass the input straight through.
			out[i] = line[at];
			line[at] = sample;
			if (++at == length)
				at = 0;
		}
		end = at;
	}
	position = end;
	data.outputs[0].silenceFlags = 0;
	return kResultOk;
}

tresult PLUGIN_API DelayProcessor::setState (IBStream* state)
{
	const std::optional<double> stored = readDelayState (state);
	if (!stored)
		return kResultFalse;
	delay = *stored;
	return kResultOk;
}

tresult PLUGIN_API DelayProcessor::getState (IBStream* state)
{
	return writeDelayState (state, delay) ? kResultOk : kResultFalse;
}

} // namespace referencedelay
