// The processor state: written from the engine's settings, read back into the engine through the
// same handlers that parameter changes use.

#include "brindlewave3.h"
#include "engine/restorerules.h"

#include <algorithm>
#include <iterator>

namespace bw3 {

using Steinberg::IBStreamer;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::Vst::ParamID;

namespace {
constexpr ParamID kSelectionIds[] = {kSeqLoopSelect, kSeqParamSelect, kTabSelect, kViewSize, kButtonMode, kScopeSpeed};
static_assert (sizeof (kSelectionIds) / sizeof (ParamID) == static_cast<size_t> (Selection::kCount),
               "one parameter per selection");

} // namespace

// What a restore changes in the engine: slot values and selections through the parameter handlers,
// the sequencers directly.
class Brindlewave3::RestoreApplier
{
public:
	explicit RestoreApplier (LoopEngine& target)
	: engine (target)
	{}

	void slotValue (int32 slot, SlotField field, float value) { set (slotFieldParameter (slot, field), value); }
	void clearSequencer (int32 sequencer) { engine.clearSequencer (sequencer); }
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
	StepTrack& track (int32 sequencer, int32 index) { return engine.stepTrack (sequencer, index); }
	void set (ParamID id, double value) { engine.setParameter (static_cast<int32> (id), value); }

	LoopEngine& engine;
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

void Brindlewave3::applyCommand (const StateRestore& restore)
{
	RestoreApplier applier (engine);
	RestoreRules<RestoreApplier> rules (applier, restore.fieldsRead);
	visitStateStream (restore.image, rules);
	// Also when the stream ended inside the sequencers, whose display would otherwise lag.
	engine.refreshSequencerDisplay ();
}

} // namespace bw3
