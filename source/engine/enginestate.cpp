// The engine's persistent settings and sequencers as the state and the editor see them, the
// editor's step edits and clears, and the display updates the engine asks for.

#include "engine/listindex.h"
#include "engine/loopengine.h"

#include <algorithm>
#include <iterator>

namespace bw3 {

namespace {
float flag (bool on) { return on ? 1.f : 0.f; }
} // namespace

void LoopEngine::captureState (StateImage& image) const
{
	image.version = kStateVersion;
	for (std::int32_t i = 0; i < kNumLoops; ++i)
	{
		const Loop& loop = loops[i];
		// Each slot's row of image.slots holds these nine values in this order, with flags stored
		// as 1 or 0.
		const float values[] = {flag (loop.on),      loop.syncValue,   loop.pitchValue,
		                        flag (loop.reverse), flag (loop.fxOn), loop.fxTypeValue,
		                        loop.dryWet,         loop.param,       loop.freePitch};
		std::copy (std::begin (values), std::end (values), image.slots[i]);
	}
	for (std::int32_t s = 0; s < kNumLoops; ++s)
	{
		SequencerImage& sequencer = image.sequencers[s];
		sequencer.trackCount = kNumSeqTracks;
		for (std::int32_t t = 0; t < kNumSeqTracks; ++t)
		{
			const StepTrack& track = *sequencers[s].getStepTrack (t);
			TrackImage& stored = sequencer.tracks[t];
			// A track stores hasData as the inverse of its empty mark; its steps are copied
			// whether it is empty or not.
			stored.hasData = !track.isEmpty ();
			stored.active = track.isActive ();
			stored.speed = track.getSpeed ();
			for (std::int32_t step = 0; step < kNumSteps; ++step)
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

void LoopEngine::fillSequencerRecord (LoopSequencerData& record) const
{
	for (std::int32_t l = 0; l < kNumLoops; ++l)
	{
		for (std::int32_t t = 0; t < kNumSeqTracks; ++t)
		{
			const StepTrack& track = *sequencers[l].getStepTrack (t);
			SequencerTrackRecord& shown = record.tracks[l][t];
			for (std::int32_t step = 0; step < kNumSteps; ++step)
				shown.values[step] = track.getStep (step)->value;
			shown.speed = track.getSpeed ();
			shown.active = track.isActive () ? 1 : 0;
			shown.empty = track.isEmpty () ? 1 : 0;
		}
	}
	// The step positions, the playing loop and anyLoopOn come from fillSequencerSteps, so a full
	// record also carries them.
	fillSequencerSteps (record);
}

void LoopEngine::fillSequencerSteps (LoopSequencerData& record) const
{
	// Without a current loop the record shows slot 0.
	record.playingLoop = currentLoop ? currentLoop->index : 0;
	record.anyLoopOn = 0;
	for (const Loop& loop : loops)
		record.anyLoopOn |= loop.on ? 1 : 0;
	for (std::int32_t l = 0; l < kNumLoops; ++l)
	{
		for (std::int32_t t = 0; t < kNumSeqTracks; ++t)
			record.tracks[l][t].lastStep = sequencers[l].getStepTrack (t)->getCurrentStep () - 1;
	}
}

LoopEngine::TrackSteps LoopEngine::trackSteps () const
{
	TrackSteps steps {};
	for (std::int32_t l = 0; l < kNumLoops; ++l)
	{
		for (std::int32_t t = 0; t < kNumSeqTracks; ++t)
			steps[static_cast<size_t> (l * kNumSeqTracks + t)] = sequencers[l].getStepTrack (t)->getCurrentStep ();
	}
	return steps;
}

void LoopEngine::editStep (std::int32_t loop, std::int32_t track, std::int32_t step, double value)
{
	// An edited track becomes active and non-empty, so captureState stores it as holding data.
	StepTrack& edited = stepTrack (loop, track);
	edited.setStepValue (step, value);
	edited.setActive (true);
	edited.setEmpty (false);
}

void LoopEngine::setTrackSpeed (std::int32_t loop, std::int32_t track, double speed)
{
	stepTrack (loop, track).setSpeed (speed);
}

void LoopEngine::clearSequencer (std::int32_t loop) { sequencers[loop].clear (); }

// A release store, so writes made before it are visible to a thread that loads the flag with
// acquire order.
void LoopEngine::refreshSequencerDisplay () { seqDisplayDirty.store (true, std::memory_order_release); }

void LoopEngine::clearAutomation (bool allTracks)
{
	// Either every loop's sequencer, or only the track that seqParamSelect shows in the loop that
	// seqLoopIndex selects.
	if (allTracks)
	{
		for (StepSequencer& sequencer : sequencers)
			sequencer.clear ();
	}
	else
		sequencers[seqLoopIndex].getStepTrack (shownIndex (seqParamSelect))->clear ();
	refreshSequencerDisplay ();
	// Only while looping with a current loop is the playing length brought back to the slot's
	// length; if the two differ, a change is marked pending first.
	if (!looping || !currentLoop)
		return;
	const double length = currentLoop->length;
	if (length != loopLength)
		changePending = true;
	loopLength = length;
}

} // namespace bw3
