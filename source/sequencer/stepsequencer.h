#pragma once

#include "sequencer/steptrack.h"

#include <array>
#include <cstdint>

namespace bw3 {

// One loop slot's automation: tracks 0 loop length, 1 dry/wet, 2 effect parameter, 3 pitch,
// all driven by the same tempo, position and speed.
class StepSequencer
{
public:
	static constexpr std::int32_t trackCount = 4;

	void updateTempo (double tempo, double sampleRate);
	void process (int sampleCount);
	void play (double beatPosition);
	void clear ();

	StepTrack* getStepTrack (int i);
	const StepTrack* getStepTrack (int i) const;
	// First entry of track i's FIFO, or null for an index outside the tracks.
	const StepFifoEntry* getTrackFifoStep (int i) const;

private:
	std::array<StepTrack, trackCount> tracks;
};

} // namespace bw3
