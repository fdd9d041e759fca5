/*
 * Runs a VST 3 processor under a VST 2 host. The constructor fixes one stereo input and output bus
 * and points the process data at member buffers and contexts, so the object is not copyable.
 * Sample rate, block size and precision are stored and only take effect in resume, which calls
 * setupProcessing, setActive and setProcessing; suspend reverses them. Each host block gets its
 * time context and pending parameter changes, then is passed to the processor in pieces no longer
 * than the block size from setup.
 */
#include "processing.h"

#include "timeinfo.h"

#include <algorithm>
#include <type_traits>

namespace Steinberg {
namespace Vst {

Vst2Processing::Vst2Processing (IComponent* effectComponent, IAudioProcessor* audioProcessor, const Vst2Host& vst2Host,
                                Vst2ParameterTransfer& values, const ParamID* parameterIds)
: component (effectComponent)
, processor (audioProcessor)
, host (vst2Host)
, transfer (values)
, ids (parameterIds)
, changes (values.count ())
{
	SpeakerArrangement stereoIn = SpeakerArr::kStereo;
	SpeakerArrangement stereoOut = SpeakerArr::kStereo;
	// One stereo bus each way, matching kChannels.
	processor->setBusArrangements (&stereoIn, 1, &stereoOut, 1);
	component->activateBus (kAudio, kInput, 0, true);
	component->activateBus (kAudio, kOutput, 0, true);

	inputBus.numChannels = kChannels;
	outputBus.numChannels = kChannels;
	data.numInputs = 1;
	data.numOutputs = 1;
	data.inputs = &inputBus;
	data.outputs = &outputBus;
	// data keeps pointers into this object, which is why copying is deleted.
	data.inputParameterChanges = &changes;
	data.processContext = &context;
}

Vst2Processing::~Vst2Processing () { suspend (); }

bool Vst2Processing::setDoublePrecision (bool useDouble)
{
	// Precision only changes if the processor can handle it, and is only used from the next
	// resume.
	if (processor->canProcessSampleSize (useDouble ? kSample64 : kSample32) != kResultTrue)
		return false;
	doublePrecision = useDouble;
	return true;
}

bool Vst2Processing::resume ()
{
	// Calling resume while running changes nothing.
	if (running)
		return true;
	ProcessSetup setup {kRealtime, doublePrecision ? kSample64 : kSample32, maxBlockSize, sampleRate};
	// The || stops early, so setActive is only tried after setupProcessing succeeds.
	if (processor->setupProcessing (setup) != kResultOk || component->setActive (true) != kResultOk)
		return false;
	processor->setProcessing (true);
	data.processMode = setup.processMode;
	data.symbolicSampleSize = setup.symbolicSampleSize;
	// Pieces use this snapshot, so a setBlockSize while running does not affect them.
	runningBlockSize = maxBlockSize;
	// Continuous time restarts at 0 with each resume.
	continuousSamples = 0;
	running = true;
	return true;
}

void Vst2Processing::suspend ()
{
	// suspend is a no-op when stopped, so the destructor can always call it.
	if (!running)
		return;
	running = false;
	processor->setProcessing (false);
	component->setActive (false);
}

void Vst2Processing::process (float** inputs, float** outputs, int32 frames)
{
	processBlock (inputs, outputs, frames, kSample32);
}

void Vst2Processing::process (double** inputs, double** outputs, int32 frames)
{
	processBlock (inputs, outputs, frames, kSample64);
}

template <typename Sample>
void Vst2Processing::processBlock (Sample** inputs, Sample** outputs, int32 frames, int32 symbolicSize)
{
	if (!outputs || frames <= 0)
		return;
	// A call in the other precision, such as the float process after a 64-bit setup, outputs
	// silence.
	if (!running || !inputs || symbolicSize != data.symbolicSampleSize)
	{
		for (int32 channel = 0; channel < kChannels; ++channel)
			std::fill (outputs[channel], outputs[channel] + frames, Sample (0));
		return;
	}
	// Host time is read once per host block; advanceProcessContext moves it forward for each
	// piece.
	fillProcessContext (host.timeInfo (kVst2TimeInfoRequest), sampleRate, continuousSamples, context);
	transfer.collectForProcessor (changes, ids);
	// A host that sends more than the block size it announced gets its block in pieces.
	for (int32 offset = 0; offset < frames; offset += runningBlockSize)
	{
		// Example: 1000 frames with a running block size of 256 give pieces of 256, 256, 256 and
		// 232 at offsets 0, 256, 512 and 768.
		const int32 piece = std::min (runningBlockSize, frames - offset);
		processPiece (inputs, outputs, offset, piece);
		advanceProcessContext (context, piece);
		// Clearing after the first piece means the parameter changes arrive only once, at the
		// start of the host block.
		changes.clear ();
	}
	continuousSamples += frames;
}

template <typename Sample>
void Vst2Processing::processPiece (Sample** inputs, Sample** outputs, int32 offset, int32 frames)
{
	Pointers<Sample>& pointers = selectPointers<Sample> ();
	for (int32 channel = 0; channel < kChannels; ++channel)
	{
		// Offsets into the host's buffers, held in the member arrays for this precision.
		pointers.inputs[channel] = inputs[channel] + offset;
		pointers.outputs[channel] = outputs[channel] + offset;
	}
	if constexpr (std::is_same<Sample, Sample64>::value)
	{
		inputBus.channelBuffers64 = pointers.inputs;
		outputBus.channelBuffers64 = pointers.outputs;
	}
	else
	{
		inputBus.channelBuffers32 = pointers.inputs;
		outputBus.channelBuffers32 = pointers.outputs;
	}
	// 0 marks no channel as known to be silent.
	inputBus.silenceFlags = 0;
	outputBus.silenceFlags = 0;
	data.numSamples = frames;
	processor->process (data);
}

} // namespace Vst
} // namespace Steinberg
