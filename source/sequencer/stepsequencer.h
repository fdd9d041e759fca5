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
	void process (int sampleCount) { process (sampleCount, nullptr); }
	// Processes the sequencers for a block. The slots' sequencers usually run in step, their first
	// tracks where the first sequencer's is: those take its block instead of working it out again.
	static void processAll (StepSequencer* begin, StepSequencer* end, int sampleCount);
	void play (double beatPosition);
	void clear ();

	StepTrack* getStepTrack (int i);
	const StepTrack* getStepTrack (int i) const;
	// First entry of track i's FIFO, or null for an index outside the tracks.
	const StepFifoEntry* getTrackFifoStep (int i) const;

private:
	// `alike`: a sequencer that has processed this block and whose first track started it where
	// this one's does, or null. One copy of its code serves all sequencers of a block, which then
	// has less code to bring into the caches.
	[[gnu::noinline]] void process (int sampleCount, const StepSequencer* alike);
	bool startsLike (const StepSequencer& other) const;

	std::array<StepTrack, trackCount> tracks;
	// Whether the first track's last block passed no step, wrap or tick.
	bool leadQuiet = false;
};

} // namespace bw3
