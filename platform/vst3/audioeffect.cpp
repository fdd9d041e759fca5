/*
 * Implements the audio-effect base on top of Component. The constructor seeds a default setup that
 * setupProcessing replaces. initialize attaches the instance's run loop only when the Component
 * base succeeds, and terminate detaches it before the base terminates. notify offers each message
 * to the run loop before Component. Buses sit in the Component's input and output lists and are
 * looked up by index with a bounds check.
 */
#include "audioeffect.h"

namespace Steinberg {
namespace Vst {

AudioEffect::AudioEffect ()
{
	processSetup.maxSamplesPerBlock = 1024;
	processSetup.processMode = kRealtime;
	processSetup.sampleRate = 44100.0;
	processSetup.symbolicSampleSize = kSample32;
}

tresult PLUGIN_API AudioEffect::initialize (FUnknown* context)
{
	const tresult result = Component::initialize (context);
	if (result == kResultOk)
		runLoop.attachFrom (context);
	return result;
}

tresult PLUGIN_API AudioEffect::terminate ()
{
	// Detaching moves any timers from the host's loop to the tick-driven one before the base
	// terminates.
	runLoop.detach ();
	return Component::terminate ();
}

tresult PLUGIN_API AudioEffect::notify (IMessage* message)
{
	// Tick and withdrawal messages stop at the run loop; every other message goes on to
	// Component::notify.
	return runLoop.receive (message) ? kResultOk : Component::notify (message);
}

AudioBus* AudioEffect::addAudioInput (const TChar* name, SpeakerArrangement arr, BusType busType, int32 flags)
{
	auto* bus = new AudioBus (name, busType, flags, arr);
	// The false adopts the reference that new gave, so the list owns the bus and the returned
	// pointer is borrowed.
	audioInputs.push_back (IPtr<Vst::Bus> (bus, false));
	return bus;
}

AudioBus* AudioEffect::addAudioOutput (const TChar* name, SpeakerArrangement arr, BusType busType, int32 flags)
{
	auto* bus = new AudioBus (name, busType, flags, arr);
	audioOutputs.push_back (IPtr<Vst::Bus> (bus, false));
	return bus;
}

static AudioBus* busAt (BusList& list, int32 index)
{
	if (index < 0 || index >= static_cast<int32> (list.size ()))
		return nullptr;
	// Out of range gives null, e.g. index 2 of two buses; so does an entry that is not an
	// AudioBus.
	return FCast<AudioBus> (list.at (static_cast<size_t> (index)).get ());
}

AudioBus* AudioEffect::getAudioInput (int32 index) { return busAt (audioInputs, index); }

AudioBus* AudioEffect::getAudioOutput (int32 index) { return busAt (audioOutputs, index); }

tresult PLUGIN_API AudioEffect::setBusArrangements (SpeakerArrangement* inputs, int32 numIns,
                                                    SpeakerArrangement* outputs, int32 numOuts)
{
	// Fewer arrangements than buses set only the first ones; more is refused, e.g. numIns 3 with
	// two inputs gives kInvalidArgument and changes nothing.
	if (numIns < 0 || numOuts < 0 || numIns > static_cast<int32> (audioInputs.size ()) ||
	    numOuts > static_cast<int32> (audioOutputs.size ()))
		return kInvalidArgument;
	for (int32 i = 0; i < numIns; ++i)
		getAudioInput (i)->setArrangement (inputs[i]);
	for (int32 i = 0; i < numOuts; ++i)
		getAudioOutput (i)->setArrangement (outputs[i]);
	return kResultTrue;
}

tresult PLUGIN_API AudioEffect::getBusArrangement (BusDirection dir, int32 index, SpeakerArrangement& arr)
{
	AudioBus* bus = dir == kInput ? getAudioInput (index) : getAudioOutput (index);
	if (!bus)
		return kInvalidArgument;
	arr = bus->getArrangement ();
	return kResultTrue;
}

tresult PLUGIN_API AudioEffect::canProcessSampleSize (int32 symbolicSampleSize)
{
	return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API AudioEffect::setupProcessing (ProcessSetup& newSetup)
{
	// A 64-bit setup is refused with kResultFalse and the previous setup stays.
	if (canProcessSampleSize (newSetup.symbolicSampleSize) != kResultTrue)
		return kResultFalse;
	processSetup = newSetup;
	return kResultOk;
}

tresult PLUGIN_API AudioEffect::setProcessing (TBool /*state*/) { return kNotImplemented; }

tresult PLUGIN_API AudioEffect::process (ProcessData& /*data*/) { return kNotImplemented; }

} // namespace Vst
} // namespace Steinberg
