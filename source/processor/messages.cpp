// Messages between the processor and the controller: the oscilloscope bytes and the sequencer
// record sent from the timer, and the editor's step edits, speed changes, clears and preset loads.

#include "brindlewave3.h"
#include "engine/listindex.h"

#include "public.sdk/source/common/memorystream.h"

#include <cmath>
#include <cstring>

namespace bw3 {

using Steinberg::int64;
using Steinberg::kInvalidArgument;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::MemoryStream;
using Steinberg::owned;
using Steinberg::TSize;
using Steinberg::Vst::IAttributeList;

namespace {
// A null id never matches, so a message without an id goes through to the base class.
bool isMessage (const char* id, const char* expected) { return id && std::strcmp (id, expected) == 0; }

// Accepts only a binary attribute of exactly sizeof (StepMessage), 24 bytes; the bytes are copied
// with memcpy rather than read in place from the attribute list's buffer.
bool readStepMessage (IAttributeList& attributes, const char* attribute, StepMessage& message)
{
	const void* data = nullptr;
	uint32 size = 0;
	if (attributes.getBinary (attribute, data, size) != kResultOk || size != sizeof (StepMessage) || !data)
		return false;
	std::memcpy (&message, data, sizeof (StepMessage));
	return true;
}

bool addressesTrack (const StepMessage& message)
{
	// Loop and track must both be in range; the step index is checked only by receiveStepValue.
	return message.loop >= 0 && message.loop < kNumLoops && message.track >= 0 && message.track < kNumSeqTracks;
}

// A NaN value fails both comparisons and comes back unchanged, so callers test isfinite before
// clamping.
double clampValue (double value, double low, double high) { return value < low ? low : (value > high ? high : value); }
} // namespace

//------------------------------------------------------------------------------------------------
// From the processor

void Brindlewave3::onTimer (Timer*)
{
	// Waiting commands are delivered before the snapshot's request counters are read below.
	deliverWaitingCommands ();
	updateOscilloscope ();
	const DisplayRequests requests = currentDisplayRequests ();
	// Each counter is compared only with the last value seen, so several requests between two
	// timer ticks give one update.
	if (requests.stepTicks != displayRequestsSeen.stepTicks)
		updateStepSequencerDisplay (LoopSequencerData::kStepTick);
	if (requests.refreshes != displayRequestsSeen.refreshes)
		updateStepSequencerDisplay (LoopSequencerData::kFullRefresh);
	// A follow request waits while follow is off.
	followWanted = followWanted || requests.follows != displayRequestsSeen.follows;
	if (followWanted && currentSettings ().seqFollow != 0)
	{
		updateStepSequencerDisplay (LoopSequencerData::kFollow);
		followWanted = false;
	}
	// Stored after all three comparisons, so the next tick reacts only to requests made after this
	// one.
	displayRequestsSeen = requests;
}

const DisplayRequests& Brindlewave3::currentDisplayRequests ()
{
	applyPendingWhenIdle ();
	return latestSnapshot ().requests;
}

void Brindlewave3::updateOscilloscope ()
{
	const int32 count = engine.drainScope (scopeBytes);
	// Sent on every tick, even when drainScope returns zero bytes.
	sendBinary (MessageIds::kAudioData, scopeBytes, static_cast<uint32> (count));
}

void Brindlewave3::updateStepSequencerDisplay (int32 mode)
{
	copyStepSequencerData (mode);
	sendBinary (MessageIds::kUpdateSequencer, &sequencerData, sizeof (sequencerData));
}

void Brindlewave3::copyStepSequencerData (int32 mode)
{
	applyPendingWhenIdle ();
	sequencerData = latestSnapshot ().display;
	sequencerData.updateMode = mode;
}

void Brindlewave3::sendBinary (const char* attribute, const void* data, uint32 size)
{
	// Without a host application no message can be allocated, and the payload is dropped without
	// notice.
	IPtr<IMessage> message = owned (hostApplication ? Steinberg::Vst::allocateMessage (hostApplication) : nullptr);
	if (!message)
		return;
	message->setMessageID (MessageIds::kBinaryMessage);
	if (IAttributeList* attributes = message->getAttributes ())
		attributes->setBinary (attribute, data, size);
	sendMessage (message);
}

//------------------------------------------------------------------------------------------------
// To the processor

tresult PLUGIN_API Brindlewave3::notify (IMessage* message)
{
	if (!message)
		return kInvalidArgument;
	const char* id = message->getMessageID ();
	IAttributeList* attributes = message->getAttributes ();
	// Not a message of this plug-in; the base class would read a text message's attributes.
	if (!attributes)
		return kResultFalse;

	// One record serves both the step message and the speed message.
	StepMessage step;
	if (isMessage (id, MessageIds::kSetStepValue) && readStepMessage (*attributes, MessageIds::kStepValue, step))
		return receiveStepValue (step);
	if (isMessage (id, MessageIds::kSetSpeed) && readStepMessage (*attributes, MessageIds::kSetSpeedValue, step))
		return receiveSpeed (step);
	int64 clearAll = 0;
	// No return follows the hand-over, so a clear message also reaches AudioEffect::notify at the
	// end.
	if (isMessage (id, MessageIds::kClear) && attributes->getInt (MessageIds::kClear, clearAll) == kResultOk)
		handOver (ClearRequest {clearAll != 0});
	const void* preset = nullptr;
	uint32 presetSize = 0;
	if (isMessage (id, MessageIds::kLoadPreset) &&
	    attributes->getBinary (MessageIds::kLoadPreset, preset, presetSize) == kResultOk)
		return receivePreset (preset, presetSize);
	// Unmatched ids get here, and so do step or speed messages whose payload has the wrong size.
	return AudioEffect::notify (message);
}

tresult Brindlewave3::receiveStepValue (const StepMessage& message)
{
	// A message that is out of range or not finite is acknowledged with kResultOk but never handed
	// over.
	if (!addressesTrack (message) || message.step < 0 || message.step >= kNumSteps || !std::isfinite (message.value))
		return kResultOk;
	// For example, a value of 1.3 is handed over as 1 and -0.2 as 0.
	const StepEdit edit {message.loop, message.track, message.step, clampValue (message.value, 0., 1.)};
	handOver (edit);
	return kResultOk;
}

tresult Brindlewave3::receiveSpeed (const StepMessage& message)
{
	if (!addressesTrack (message) || !std::isfinite (message.value))
		return kResultOk;
	// The editor sends its "/4" entry as 0.
	const double speed = message.value == 0 ? StateReader::kMinSpeed : message.value;
	const SpeedEdit edit {message.loop, message.track, clampValue (speed, StateReader::kMinSpeed, 1.)};
	handOver (edit);
	return kResultOk;
}

tresult Brindlewave3::receivePreset (const void* data, uint32 size)
{
	if (!data)
		size = 0;
	MemoryStream stream (const_cast<void*> (data), static_cast<TSize> (size));
	// A payload that is no complete state is applied as far as it goes, like setState does.
	restoreState (stream);
	// kResultOk is returned whatever restoreState makes of the stream.
	return kResultOk;
}

} // namespace bw3
