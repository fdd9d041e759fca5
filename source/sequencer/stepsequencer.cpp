#include "sequencer/stepsequencer.h"

#include <cmath>

namespace bw3 {

void StepSequencer::updateTempo (double tempo, double sampleRate)
{
	// A host without tempo or rate (0) keeps the last valid timing instead of freezing or racing.
	if (!(tempo > 0.0) || !(sampleRate > 0.0))
		return;
	const double samplesPerBeat = sampleRate * 60.0 / tempo;
	// A tempo too small to divide by (a denormal) would make every step due at once, forever.
	if (!std::isfinite (samplesPerBeat))
		return;
	for (StepTrack& track : tracks)
		track.setSamplesPerBeat (samplesPerBeat);
}

bool StepSequencer::startsLike (const StepSequencer& other) const
{
	return tracks[0].sharesTimingWith (other.tracks[0]) && tracks[0].sharesAnchorWith (other.tracks[0]);
}

bool StepSequencer::process (int sampleCount, const StepSequencer* alike, bool alikeQuiet)
{
	// The tracks of a slot usually run at one speed and so share their timing: a block without steps
	// is then worked out once for all of them, and so is a block with steps for the tracks that also
	// share the anchor (each lists the lead's steps with its own values).
	StepTrack& lead = tracks[0];
	std::array<bool, trackCount> following {};
	std::array<bool, trackCount> anchored {};
	for (std::int32_t i = 1; i < trackCount; ++i)
	{
		following[i] = tracks[i].sharesTimingWith (lead);
		anchored[i] = following[i] && tracks[i].sharesAnchorWith (lead);
	}
	// A lead that starts where the other's did would work out the same block.
	const StepTrack* const alikeLead = alike ? &alike->tracks[0] : nullptr;
	bool quiet = alikeQuiet;
	if (alikeLead && alikeQuiet)
		lead.followQuietBlock (*alikeLead);
	else if (alikeLead && !alikeLead->hasFifoOverflow ())
		lead.followBlock (*alikeLead);
	else
		quiet = lead.process (sampleCount);
	for (std::int32_t i = 1; i < trackCount; ++i)
	{
		if (quiet && following[i])
			tracks[i].followQuietBlock (lead);
		else if (!quiet && anchored[i] && !lead.hasFifoOverflow ())
			tracks[i].followBlock (lead);
		else
			tracks[i].process (sampleCount);
	}
	return quiet;
}

void StepSequencer::play (double beatPosition)
{
	for (StepTrack& track : tracks)
		track.play (beatPosition);
}

void StepSequencer::clear ()
{
	for (StepTrack& track : tracks)
		track.clear ();
}

StepTrack* StepSequencer::getStepTrack (int i) { return i >= 0 && i < trackCount ? &tracks[i] : nullptr; }

const StepTrack* StepSequencer::getStepTrack (int i) const { return i >= 0 && i < trackCount ? &tracks[i] : nullptr; }

const StepFifoEntry* StepSequencer::getTrackFifoStep (int i) const
{
	const StepTrack* track = getStepTrack (i);
	return track ? track->getFifoStep () : nullptr;
}

} // namespace bw3
