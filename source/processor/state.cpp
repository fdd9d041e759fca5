// The processor state: written from the engine's settings, read back into the engine through the
// same handlers that parameter changes use.

#include "brindlewave3.h"
#include "restorerules.h"

#include <algorithm>
#include <iterator>

namespace Steinberg {
namespace Vst {

namespace {
constexpr ParamID kSelectionIds[] = {kSeqLoopSelect, kSeqParamSelect, kTabSelect, kViewSize, kButtonMode, kScopeSpeed};
static_assert (sizeof (kSelectionIds) / sizeof (ParamID) == static_cast<size_t> (Selection::kCount),
               "one parameter per selection");

float flag (bool on) { return on ? 1.f : 0.f; }
} // namespace

// What a restore changes in the engine: slot values and selections through the parameter handlers,
// the sequencers directly.
class Brindlewave3::RestoreApplier
{
public:
	explicit RestoreApplier (Brindlewave3& target)
	: processor (target)
	{}

	void slotValue (int32 slot, SlotField field, float value) { set (slotFieldParameter (slot, field), value); }
	void clearSequencer (int32 sequencer) { processor.sequencers[sequencer].clear (); }
	void restoreTrack (int32 sequencer, int32 index, const TrackImage& stored)
	{
		StepTrack& restored = track (sequencer, index);
		restored.setEmpty (!stored.hasData);
		restored.setActive (stored.active);
		restored.setSpeed (stored.speed);
	}
	void forgiveNextChange (int32 sequencer, int32 index) { track (sequencer, index).setIgnoreNextChange (true); }
	void stepValue (int32 sequencer, int32 index, int32 step, double value)
	{
		track (sequencer, index).setStepValue (step, value);
	}
	void selection (Selection which, float value) { set (kSelectionIds[static_cast<int32> (which)], value); }
	void bypass (bool value) { set (kBypass, value ? 1. : 0.); }
	void seqFollow (double value) { set (kSeqFollow, value); }

private:
	StepTrack& track (int32 sequencer, int32 index) { return *processor.sequencers[sequencer].getStepTrack (index); }
	void set (ParamID id, double value) { processor.setParameter (static_cast<int32> (id), value); }

	Brindlewave3& processor;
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
	// A stream that took less than the whole state holds no state.
	return visitStateStream (currentSettings (), writer) ? kResultOk : kResultFalse;
}

void Brindlewave3::applyRestore (const StateRestore& restore)
{
	RestoreApplier engine (*this);
	RestoreRules<RestoreApplier> rules (engine, restore.fieldsRead);
	visitStateStream (restore.image, rules);
	// Also when the stream ended inside the sequencers, whose display would otherwise lag.
	seqDisplayDirty.store (true, std::memory_order_release);
}

void Brindlewave3::captureState (StateImage& image) const
{
	image.version = kStateVersion;
	for (int32 i = 0; i < kNumLoops; ++i)
	{
		const Loop& loop = loops[i];
		const float values[] = {flag (loop.on),      loop.syncValue,   loop.pitchValue,
		                        flag (loop.reverse), flag (loop.fxOn), loop.fxTypeValue,
		                        loop.dryWet,         loop.param,       loop.freePitch};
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
	const float selections[] = {seqLoopSelect, seqParamSelect, tabSelect, viewSize, buttonMode, scopeSpeed};
	std::copy (std::begin (selections), std::end (selections), image.selections);
	image.bypass = bypass;
	image.seqFollow = seqFollow;
	image.programValue = programValue;
}

} // namespace Vst
} // namespace Steinberg
