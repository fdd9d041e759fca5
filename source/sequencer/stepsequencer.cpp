#include "sequencer/stepsequencer.h"

void StepSequencer::updateTempo (double tempo, double sampleRate)
{
	// A host without tempo or rate (0) keeps the last valid timing instead of freezing or racing.
	if (!(tempo > 0.0) || !(sampleRate > 0.0))
		return;
	const double samplesPerBeat = sampleRate * 60.0 / tempo;
	for (StepTrack& track : tracks)
		track.setSamplesPerBeat (samplesPerBeat);
}

void StepSequencer::process (int sampleCount)
{
	for (StepTrack& track : tracks)
		track.process (sampleCount);
}

void StepSequencer::play (double beatPosition)
{
	for (StepTrack& track : tracks)
		track.play (beatPosition);
}

void StepSequencer::setSpeed (double speed)
{
	for (StepTrack& track : tracks)
		track.setSpeed (speed);
}

void StepSequencer::clear ()
{
	for (StepTrack& track : tracks)
		track.clear ();
}

StepTrack* StepSequencer::getStepTrack (int i)
{
	return i >= 0 && i < trackCount ? &tracks[i] : nullptr;
}

const StepTrack* StepSequencer::getStepTrack (int i) const
{
	return i >= 0 && i < trackCount ? &tracks[i] : nullptr;
}

const StepFifoEntry* StepSequencer::getTrackFifoStep (int i) const
{
	const StepTrack* track = getStepTrack (i);
	return track ? track->getFifoStep () : nullptr;
}
