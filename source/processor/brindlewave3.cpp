#include "brindlewave3.h"

#include "contextinrange.h"
#include "pluginids.h"
#include "residentcode.h"
#include "stringconvert.h"

#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <cstdio>

namespace Steinberg {
namespace Vst {

namespace {
// The sizes "1 bar", "1/4 ", "1/8 " and "1/16 " and effects 0-3 for slots 1-4.
constexpr float kInitialSyncValues[kNumLoops] = {0.f, 0.25f, 0.4875f, 0.595f};
// Sequencer steps start at the defaults of the parameters they drive: LoopSize "1 bar", full wet,
// centred effect value and pitch.
constexpr double kSeqTrackDefaults[kNumSeqTracks] = {0.0, 1.0, 0.5, 0.5};

void addBus (AudioEffect& effect, bool input, const char* name, SpeakerArrangement arrangement)
{
	const std::u16string title = VST3::StringConvert::convert (std::string (name));
	const auto* text = reinterpret_cast<const TChar*> (title.c_str ());
	if (input)
		effect.addAudioInput (text, arrangement);
	else
		effect.addAudioOutput (text, arrangement);
}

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
	for (int32 i = 0; i < kNumLoops; ++i)
	{
		Loop& loop = loops[i];
		loop.index = i;
		loop.fxType = i;
		loop.fxTypeValue = static_cast<float> (i) / 6.f;
		loop.syncValue = kInitialSyncValues[i];
	}
	for (StepSequencer& sequencer : sequencers)
	{
		for (int32 track = 0; track < kNumSeqTracks; ++track)
			sequencer.getStepTrack (track)->setAllDefaultValue (kSeqTrackDefaults[track], true);
	}
	for (int32 track = 0; track < kNumSeqTracks; ++track)
		seqValues[track] = sequencers[0].getStepTrack (track)->getDefaultValue ();
	startMainThreadHandOver ();
}

Brindlewave3::~Brindlewave3 () { stopMainThreadHandOver (); }

tresult PLUGIN_API Brindlewave3::initialize (FUnknown* context)
{
	const tresult result = AudioEffect::initialize (context);
	if (result == kResultOk)
		addStereoBuses ();
	return result;
}

void Brindlewave3::addStereoBuses ()
{
	addBus (*this, true, "Stereo In", SpeakerArr::kStereo);
	addBus (*this, false, "Stereo Out", SpeakerArr::kStereo);
}

tresult PLUGIN_API Brindlewave3::terminate ()
{
	{
		const MainThreadEngineHold hold (*this);
		recordBuffer.reset ();
		loopBuffer.reset ();
		capturedSpan.forget ();
	}
	return AudioEffect::terminate ();
}

tresult PLUGIN_API Brindlewave3::setBusArrangements (SpeakerArrangement* inputs, int32 numIns,
                                                     SpeakerArrangement* outputs, int32 numOuts)
{
	if (numIns != 1 || numOuts != 1 || !inputs || !outputs)
		return kResultFalse;
	const int32 inChannels = channelCount (inputs[0]);
	const int32 outChannels = channelCount (outputs[0]);
	AudioBus* input = getAudioInput (0);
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
	if (inChannels == 2 && outChannels == 2)
	{
		removeAudioBusses ();
		addBus (*this, true, "Stereo In", inputs[0]);
		addBus (*this, false, "Stereo Out", outputs[0]);
		return kResultOk;
	}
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
	const MainThreadEngineHold hold (*this);
	return AudioEffect::setupProcessing (newSetup);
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
	if (state && !prepareForActivation ())
		return kOutOfMemory;
	onActiveChanged (state);
	return AudioEffect::setActive (state);
}

bool Brindlewave3::prepareForActivation ()
{
	makeCodeResident ();
	// Only the main thread replaces the buffers; making them resident takes a while, so it happens
	// before the engine is held.
	std::unique_ptr<StereoBuffer> newRecord;
	std::unique_ptr<StereoBuffer> newLoop;
	if (!recordBuffer || !loopBuffer)
	{
		newRecord = std::make_unique<StereoBuffer> (kBufferSamples);
		newLoop = std::make_unique<StereoBuffer> (kBufferSamples);
		if (!newRecord->isValid () || !newLoop->isValid ())
			return false;
	}

	const MainThreadEngineHold hold (*this);
	const double sampleRate = processSetup.sampleRate;
	const auto integerRate = static_cast<int32> (sampleRate);
	for (Crossfader2* fade :
	     {&loopOffFade, &captureFade, &wrapFade, &transportStopFade, &changeFade, &transportStartFade})
		fade->setSamplerate (integerRate);
	gate.setSampleRate (integerRate);
	gate.buildTable ();
	cutoffSmoother.init (60.f, static_cast<float> (sampleRate));
	resonanceSmoother.init (80.f, static_cast<float> (sampleRate));
	for (StepSequencer& sequencer : sequencers)
		sequencer.updateTempo (tempo, sampleRate);
	if (newRecord)
	{
		recordBuffer = std::move (newRecord);
		loopBuffer = std::move (newLoop);
		recordSize = kBufferSamples;
		capturedSpan.forget ();
	}
	return true;
}

tresult Brindlewave3::receiveText (const char8* text)
{
	if (text)
		fprintf (stderr, "[Brindlewave] received: %s\n", text);
	return kResultOk;
}

} // namespace Vst
} // namespace Steinberg
