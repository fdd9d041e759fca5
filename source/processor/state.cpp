// The processor state: written from the engine's settings, read back into the engine through the
// same handlers that parameter changes use.

#include "brindlewave3.h"

#include <algorithm>
#include <iterator>

namespace Steinberg {
namespace Vst {

namespace {
constexpr ParamID kSlotFieldBase[] = {kLoopOn,   kLoopSize,   kLoopPitch,  kLoopReverse,  kLoopFxOn,
                                      kLoopFxType, kLoopDryWet, kLoopFxParam, kLoopFreePitch};
constexpr ParamID kSelectionIds[] = {kSeqLoopSelect, kSeqParamSelect, kTabSelect,
                                     kViewSize,      kButtonMode,     kScopeSpeed};
static_assert (sizeof (kSlotFieldBase) / sizeof (ParamID) == static_cast<size_t> (SlotField::kCount),
               "one parameter per slot field");
static_assert (sizeof (kSelectionIds) / sizeof (ParamID) == static_cast<size_t> (Selection::kCount),
               "one parameter per selection");

float flag (bool on) { return on ? 1.f : 0.f; }
} // namespace

// Applies the fields of a restore to the engine, in stream order, up to the last field read.
class Brindlewave3::RestoreApplier
{
public:
	RestoreApplier (Brindlewave3& target, int32 fieldsRead) : processor (target), budget (fieldsRead) {}

	bool version (uint64 value)
	{
		storedVersion = value;
		return take ();
	}
	bool slotValue (int32 slot, SlotField field, float value)
	{
		return take () && set (kSlotFieldBase[static_cast<int32> (field)] + slot, value);
	}
	bool trackCount (int32 sequencer, int32)
	{
		if (!take ())
			return false;
		processor.sequencers[sequencer].clear ();
		return true;
	}
	bool trackHeader (int32 sequencer, int32 index, const TrackImage& stored)
	{
		if (!take ())
			return false;
		StepTrack& track = *processor.sequencers[sequencer].getStepTrack (index);
		track.setEmpty (!stored.hasData);
		track.setActive (stored.active);
		track.setSpeed (stored.speed);
		// The host will send the restored values back; that must not switch the automation off.
		track.setIgnoreNextChange (true);
		return true;
	}
	bool stepValue (int32 sequencer, int32 index, int32 step, double value)
	{
		if (!take ())
			return false;
		processor.sequencers[sequencer].getStepTrack (index)->setStepValue (step, value);
		return true;
	}
	bool selection (Selection which, float value)
	{
		if (which == Selection::kSeqParam && storedVersion == 2)
			value = seqParamSelectFromVersion2 (value);
		return take () && set (kSelectionIds[static_cast<int32> (which)], value);
	}
	bool bypass (bool value) { return take () && set (kBypass, value ? 1. : 0.); }
	bool seqFollow (double value) { return take () && set (kSeqFollow, value); }
	bool programValue (double) { return take (); }

private:
	bool take ()
	{
		if (budget == 0)
			return false;
		--budget;
		return true;
	}
	bool set (ParamID id, double value)
	{
		processor.setParameter (static_cast<int32> (id), value);
		return true;
	}

	Brindlewave3& processor;
	int32 budget;
	uint64 storedVersion = kStateVersion;
};

tresult PLUGIN_API Brindlewave3::setState (IBStream* state)
{
	if (!state)
		return kResultFalse;
	return restoreState (*state) == RestoreOutcome::kComplete ? kResultOk : kResultFalse;
}

Brindlewave3::RestoreOutcome Brindlewave3::restoreState (IBStream& state)
{
	IBStreamer streamer (&state, kLittleEndian);
	StateReader reader (streamer);
	StateRestore restore;
	const bool complete = visitStateStream (restore.image, reader);
	restore.fieldsRead = reader.fieldsRead ();
	// An unknown version is refused before anything changes.
	if (restore.fieldsRead == 0)
		return RestoreOutcome::kRefused;
	handOver (restore);
	return complete ? RestoreOutcome::kComplete : RestoreOutcome::kPartial;
}

tresult PLUGIN_API Brindlewave3::getState (IBStream* state)
{
	if (!state)
		return kResultFalse;
	IBStreamer streamer (state, kLittleEndian);
	StateWriter writer (streamer);
	visitStateStream (currentSettings (), writer);
	return kResultOk;
}

void Brindlewave3::applyRestore (const StateRestore& restore)
{
	RestoreApplier applier (*this, restore.fieldsRead);
	visitStateStream (restore.image, applier);
	// Also when the stream ended inside the sequencers, whose display would otherwise lag.
	seqDisplayDirty.store (true, std::memory_order_release);
}

void Brindlewave3::captureState (StateImage& image) const
{
	image.version = kStateVersion;
	for (int32 i = 0; i < kNumLoops; ++i)
	{
		const Loop& loop = loops[i];
		const float values[] = {flag (loop.on),    loop.syncValue,   loop.pitchValue,
		                        flag (loop.reverse), flag (loop.fxOn), loop.fxTypeValue,
		                        loop.dryWet,       loop.param,       loop.freePitch};
		std::copy (std::begin (values), std::end (values), image.slots[i]);
	}
	for (int32 s = 0; s < kNumLoops; ++s)
	{
		SequencerImage& sequencer = image.sequencers[s];
		sequencer.trackCount = kNumSeqTracks;
		for (int32 t = 0; t < kNumSeqTracks; ++t)
		{
			const StepTrack& track = *sequencers[s].getStepTrack (t);
			TrackImage& stored = sequencer.tracks[t];
			stored.hasData = !track.isEmpty ();
			stored.active = track.isActive ();
			stored.speed = track.getSpeed ();
			for (int32 step = 0; step < kNumSteps; ++step)
				stored.steps[step] = track.getStep (step)->value;
			stored.defaultValue = track.getDefaultValue ();
			stored.ignoreNextChange = track.getIgnoreNextChange ();
		}
	}
	const float selections[] = {seqLoopSelect, seqParamSelect, tabSelect,
	                            viewSize,      buttonMode,     scopeSpeed};
	std::copy (std::begin (selections), std::end (selections), image.selections);
	image.bypass = bypass;
	image.seqFollow = seqFollow;
	image.programValue = programValue;
}

} // namespace Vst
} // namespace Steinberg
