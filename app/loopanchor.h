#pragma once
// Where the looper's loop cycles begin, followed on the audio thread from what the host sees: the
// transport and the slots' on switches it delivers. A loop is captured on the first beat after the
// first slot goes on (or, when the transport starts with a slot on, from the start position) and
// wraps every loop length from there; slots that take over later re-slice it on the same grid, and
// a relocation while looping puts it on the song's grid. The plug-in itself tells nothing of this.

#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <cstdint>

namespace bw3live {

// The length in samples of a slot whose size parameter has `sizeValue`, as the looper plays it:
// the note value of the size list at `tempo`, doubled while shorter than its 10 ms crossfade.
double loopLength (double sizeValue, double tempo, double sampleRate);

class LoopAnchor
{
public:
	static constexpr int kSlots = 4;

	// Before the audio thread runs: the slots that are on (bit n: slot n + 1).
	void setSlotsOn (std::uint8_t mask) { slotsOn_ = mask; }

	// Audio thread, once per period: its context, length, and the slots' on values that arrived
	// with it (`switched` bit n set: slot n + 1 now `on` bit n).
	void period (const Steinberg::Vst::ProcessContext& context, std::int32_t frames, std::uint8_t switched,
	             std::uint8_t on);

	// Audio thread: the first loop start at or after song sample `from` (the looper's grid) for a
	// loop of `length` samples; −1 while no loop plays.
	std::int64_t nextStart (std::int64_t from, double length) const;
	// The song sample of the period's first frame on the looper's grid.
	std::int64_t periodStart () const { return periodStart_; }
	bool looping () const { return looping_; }

private:
	std::int64_t nextBeat (std::int64_t sample) const;

	std::uint8_t slotsOn_ = 0;
	bool rolling_ = false;
	bool looping_ = false;
	std::int64_t anchor_ = 0;
	std::int64_t stopAt_ = -1; // the beat at which the last slot's stop takes effect
	std::int64_t periodStart_ = 0;
	std::int64_t beatLength_ = 0;
	double tempo_ = 0.0;
	std::int64_t lastSamples_ = 0;
	std::int32_t lastFrames_ = 0;
};

} // namespace bw3live
