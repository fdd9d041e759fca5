#pragma once

#include "sequencer/steptrack.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace bw3 {

// One loop slot's automation: tracks 0 loop length, 1 dry/wet, 2 effect parameter, 3 pitch,
// all driven by the same tempo, position and speed.
class StepSequencer
{
public:
	static constexpr std::int32_t trackCount = 4;

	void updateTempo (double tempo, double sampleRate);
	void process (int sampleCount) { process (sampleCount, nullptr, false); }
	// Processes the sequencers for a block. The slots' sequencers usually run in step, their first
	// tracks where the first sequencer's is: those take its block instead of working it out again.
	template <std::size_t N>
	static void processAll (StepSequencer (&sequencers)[N], int sampleCount)
	{
		// Whether each starts alike is settled before the first one moves on.
		std::array<bool, N> alike {};
		for (std::size_t i = 1; i < N; ++i)
			alike[i] = sequencers[i].startsLike (sequencers[0]);
		const bool firstQuiet = sequencers[0].process (sampleCount, nullptr, false);
		for (std::size_t i = 1; i < N; ++i)
			sequencers[i].process (sampleCount, alike[i] ? &sequencers[0] : nullptr, firstQuiet);
	}
	void play (double beatPosition);
	void clear ();

	StepTrack* getStepTrack (int i);
	const StepTrack* getStepTrack (int i) const;
	// First entry of track i's FIFO, or null for an index outside the tracks.
	const StepFifoEntry* getTrackFifoStep (int i) const;

private:
	// `alike`: a sequencer that has processed this block and whose first track started it where
	// this one's does, or null; `alikeQuiet`: whether that track's block passed no step, wrap or
	// tick. Returns the same for this one's first track. One copy of its code serves all sequencers
	// of a block, which then has less code to bring into the caches.
	[[gnu::noinline]] bool process (int sampleCount, const StepSequencer* alike, bool alikeQuiet);
	bool startsLike (const StepSequencer& other) const;

	std::array<StepTrack, trackCount> tracks;
};

} // namespace bw3
