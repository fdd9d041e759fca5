/*
 * The audio effect's host-facing side: it declares a stereo bus in each direction, accepts
 * one-to-one mono or stereo arrangements, takes 32- or 64-bit samples and refuses implausible
 * sample rates. Every main-thread call that changes the engine (terminate, setupProcessing,
 * activation) does so inside a MainThreadEngineHold that lasts only for that change. The hand-over
 * to the main thread starts in the constructor and stops in the destructor. Activation fails with
 * an out-of-memory result when the loop buffers cannot be made.
 */
#include "brindlewave3.h"

#include "engine/contextinrange.h"
#include "pluginids.h"
#include "residentcode.h"
#include "stringconvert.h"

#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <cstdio>
#include <utility>

namespace bw3 {

using Steinberg::FUnknownPtr;
using Steinberg::kOutOfMemory;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::kResultTrue;
using Steinberg::Vst::AudioBus;
using Steinberg::Vst::IProcessContextRequirements;
using Steinberg::Vst::kSample32;
using Steinberg::Vst::kSample64;
using Steinberg::Vst::TChar;
namespace SpeakerArr = Steinberg::Vst::SpeakerArr;

namespace {
// The name is converted to UTF-16 for the bus title, and the converted string lives until the add
// call returns.
void addBus (AudioEffect& effect, bool input, const char* name, SpeakerArrangement arrangement)
{
	const std::u16string title = VST3::StringConvert::convert (std::string (name));
	const auto* text = reinterpret_cast<const TChar*> (title.c_str ());
	if (input)
		effect.addAudioInput (text, arrangement);
	else
		effect.addAudioOutput (text, arrangement);
}

// Each pass clears the lowest set bit, so the count is the number of speakers; a stereo
// arrangement, with its left and right bits set, gives 2.
int32 channelCount (SpeakerArrangement arrangement)
{
	int32 count = 0;
	for (; arrangement; arrangement &= arrangement - 1)
		++count;
	return count;
}
} // namespace

Brindlewave3::Brindlewave3 ()
{
	setControllerClass (kBrindlewave3ControllerUID);
	startMainThreadHandOver ();
}

Brindlewave3::~Brindlewave3 () { stopMainThreadHandOver (); }

// The buses are added only when the base initialisation succeeds; the host pointer stays null when
// the context does not offer the host application interface.
tresult PLUGIN_API Brindlewave3::initialize (FUnknown* context)
{
	const tresult result = AudioEffect::initialize (context);
	if (result == kResultOk)
	{
		addStereoBuses ();
		hostApplication = FUnknownPtr<IHostApplication> (context);
	}
	return result;
}

void Brindlewave3::addStereoBuses ()
{
	addBus (*this, true, "Stereo In", SpeakerArr::kStereo);
	addBus (*this, false, "Stereo Out", SpeakerArr::kStereo);
}

// The buffers are released while the hold is in place, and the hold ends at the brace before base
// termination runs.
tresult PLUGIN_API Brindlewave3::terminate ()
{
	{
		const MainThreadEngineHold hold (*this);
		engine.releaseBuffers ();
	}
	hostApplication = nullptr;
	return AudioEffect::terminate ();
}

tresult PLUGIN_API Brindlewave3::setBusArrangements (SpeakerArrangement* inputs, int32 numIns,
                                                     SpeakerArrangement* outputs, int32 numOuts)
{
	// Only one bus in each direction is accepted.
	if (numIns != 1 || numOuts != 1 || !inputs || !outputs)
		return kResultFalse;
	const int32 inChannels = channelCount (inputs[0]);
	const int32 outChannels = channelCount (outputs[0]);
	AudioBus* input = getAudioInput (0);
	// For mono, both buses take the input's arrangement, and they are rebuilt only when the
	// current input differs from it.
	if (inChannels == 1 && outChannels == 1)
	{
		if (!input || input->getArrangement () != inputs[0])
		{
			removeAudioBusses ();
			addBus (*this, true, "Mono In", inputs[0]);
			addBus (*this, false, "Mono Out", inputs[0]);
		}
		return kResultOk;
	}
	// For stereo, both buses are always rebuilt, the output taking the output arrangement.
	if (inChannels == 2 && outChannels == 2)
	{
		removeAudioBusses ();
		addBus (*this, true, "Stereo In", inputs[0]);
		addBus (*this, false, "Stereo Out", outputs[0]);
		return kResultOk;
	}
	// Any other pairing, for example one input channel with two output channels, is refused, and
	// the buses are set back to stereo unless the input already is stereo.
	if (!input || input->getArrangement () != SpeakerArr::kStereo)
	{
		removeAudioBusses ();
		addStereoBuses ();
	}
	return kResultFalse;
}

tresult PLUGIN_API Brindlewave3::canProcessSampleSize (int32 symbolicSampleSize)
{
	return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API Brindlewave3::setupProcessing (ProcessSetup& newSetup)
{
	// Lengths in samples follow from the rate; one that is not a number, or far beside any audio
	// rate, leaves them meaningless.
	if (!(newSetup.sampleRate >= ContextInRange::kMinSampleRate &&
	      newSetup.sampleRate <= ContextInRange::kMaxSampleRate))
		return kResultFalse;
	// The engine is given processSetup's rate, which the base call has just copied from newSetup.
	const MainThreadEngineHold hold (*this);
	const tresult result = AudioEffect::setupProcessing (newSetup);
	engine.setSetupSampleRate (processSetup.sampleRate);
	return result;
}

uint32 PLUGIN_API Brindlewave3::getProcessContextRequirements ()
{
	return IProcessContextRequirements::kNeedSystemTime | IProcessContextRequirements::kNeedContinousTimeSamples |
	       IProcessContextRequirements::kNeedProjectTimeMusic | IProcessContextRequirements::kNeedBarPositionMusic |
	       IProcessContextRequirements::kNeedCycleMusic | IProcessContextRequirements::kNeedSamplesToNextClock |
	       IProcessContextRequirements::kNeedTempo | IProcessContextRequirements::kNeedTimeSignature |
	       IProcessContextRequirements::kNeedChord | IProcessContextRequirements::kNeedFrameRate |
	       IProcessContextRequirements::kNeedTransportState;
}

tresult PLUGIN_API Brindlewave3::setActive (TBool state)
{
	// When preparation fails, neither onActiveChanged nor the base class sees the activation;
	// deactivation always goes through.
	if (state && !prepareForActivation ())
		return kOutOfMemory;
	onActiveChanged (state);
	return AudioEffect::setActive (state);
}

bool Brindlewave3::prepareForActivation ()
{
	makeCodeResident ();
	// Only the main thread replaces the buffers, on the first activation and when the sample rate
	// asks for another length; they are made before the engine is held, as that takes a while.
	const std::int32_t samples = LoopBuffers::samplesFor (processSetup.sampleRate);
	// When the engine already has buffers of this length, prepare receives `fresh` as
	// default-constructed rather than allocated.
	LoopBuffers fresh;
	if (engine.bufferSamples () != samples)
	{
		fresh = LoopBuffers::allocate (samples);
		if (!fresh.isValid ())
			return false;
	}
	const MainThreadEngineHold hold (*this);
	engine.prepare (processSetup.sampleRate, std::move (fresh));
	return true;
}

// The text goes to standard error when it is not null, and the result is OK either way.
tresult Brindlewave3::receiveText (const char8* text)
{
	if (text)
		fprintf (stderr, "[Brindlewave] received: %s\n", text);
	return kResultOk;
}

} // namespace bw3
