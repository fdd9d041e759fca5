#pragma once

#include "sequencer/repeatedaddition.h"
#include "sequencer/step.h"

#include <array>
#include <cstdint>
#include <memory>

namespace bw3 {

// Sixteen steps spread over one bar of 4/4 that automate one target in tempo. process() advances
// the track over a block and lists every step reached in it, with its sample offset, in a fixed
// list (the "FIFO") that the sample loop then takes in order. The list is allocated with the track;
// nothing here allocates after that.
class StepTrack
{
public:
	static constexpr std::int32_t stepCount = 16;
	static constexpr std::int32_t fifoSize = 254;
	static_assert (fifoSize <= 255, "the list's counts are bytes");
	static constexpr double stepLength = 4.0 / stepCount; // beats

	StepTrack ();

	Step* getStep (int i);
	const Step* getStep (int i) const;
	void setStepValue (int i, double v);
	void setAllDefaultValue (double v, bool alsoValue);
	void setAllStepValue (double v);

	// Returns true when posted and no step of this block has been lost before.
	bool addStepMsg (const Step* step);

	// True when the block passed no step, wrap or tick.
	bool process (int sampleCount);
	// Same position, speed and tempo: the same block timing.
	bool sharesTimingWith (const StepTrack& other) const;
	// The same anchor as well: process() would then take the same path as the other's.
	bool sharesAnchorWith (const StepTrack& other) const;
	// A quiet block whose timing the lead, which shared it, has worked out.
	void followQuietBlock (const StepTrack& lead);
	// A block with steps that the lead, which shared its timing and anchor, has worked out: the
	// same steps at the same samples, each with this track's value. The lead's list must be whole.
	void followBlock (const StepTrack& lead);
	void play (double beatPosition);
	void setSpeed (double newSpeed);
	void setSamplesPerBeat (double value);

	// Entries 0 … getFifoCount() − 1 are this block's steps, in order of sample offset.
	const StepFifoEntry* getFifoStep () const { return fifo->data (); }
	std::int32_t getFifoCount () const { return fifoWrite; }
	// The first entry of this block that the sample loop has not taken yet, or null.
	const StepFifoEntry* nextFifoStep () const { return fifoRead < fifoWrite ? &(*fifo)[fifoRead] : nullptr; }
	// The sample loop has applied nextFifoStep().
	void consumeFifoStep ()
	{
		if (fifoRead < fifoWrite)
			++fifoRead;
	}
	bool hasFifoOverflow () const { return fifoOverflow; }
	void resetStepFifo ();

	// Back to the initial state; speed and position are kept.
	void clear ();

	double getPosition () const { return position; }
	double getSpeed () const { return speed; }
	std::int32_t getCurrentStep () const { return currentStep; }
	double getDefaultValue () const { return defaultValue; }
	// A sixteenth-note boundary (unscaled time) was passed during the last process().
	bool hasTick () const { return tick; }

	bool isActive () const { return active; }
	void setActive (bool value) { active = value; }
	bool isEmpty () const { return empty; }
	void setEmpty (bool value) { empty = value; }
	bool getIgnoreNextChange () const { return ignoreNextChange; }
	void setIgnoreNextChange (bool value) { ignoreNextChange = value; }

private:
	// The lead's position in the steps and its anchor, after a block it worked out for both.
	void takePositionOf (const StepTrack& lead);
	// A power of two, as remainderOfPowerOfTwo needs.
	static constexpr double cycleLength = stepCount * stepLength;

	static std::int32_t stepIndexAt (double beat);
	double nextStepStart (std::int32_t step) const;
	void startBlock ();
	// Positions from here on count from the current one.
	void anchorHere ();
	// Moves the position to where the samples since the anchor put it, and counts the block.
	void followAnchor (double advance, int sampleCount);
	// Samples ahead in which none of process()'s per-sample checks can fire.
	int quietSamples (double pos, double base, double phase, double stepStart, double advance) const;

	// What every block reads and writes of every track, whether it works its block out or takes
	// its lead's, kept within one cache line: sixteen tracks then cost sixteen lines a block.
	alignas (64) double position {0.0};
	double basePosition {0.0};
	double tickPhase {0.0};
	double speed {1.0};
	double samplesPerBeat {22050.0};
	// The position at the last play, speed or tempo change, and the samples processed since.
	double anchorPosition {0.0};
	std::int64_t samplesSinceAnchor {0};
	std::int32_t currentStep {0};
	// At most fifoSize, which fits a byte.
	std::uint8_t fifoWrite {0};
	std::uint8_t fifoRead {0};
	bool fifoOverflow {false};
	bool tick {false};
	// The additions of process() for position, basePosition and tickPhase, next to the line above
	// for the tracks that work their blocks out.
	RepeatedAddition positionSteps;
	RepeatedAddition baseSteps;
	RepeatedAddition phaseSteps;

	bool active {false};
	bool empty {true};
	bool ignoreNextChange {false};
	double defaultValue {0.0};
	std::array<Step, stepCount> steps;
	// Apart from the track: a block goes through the state of all sixteen tracks, which then lie
	// close together instead of a list's length apart, and it seldom writes a list.
	std::unique_ptr<std::array<StepFifoEntry, fifoSize>> fifo =
	    std::make_unique<std::array<StepFifoEntry, fifoSize>> ();
};

} // namespace bw3
