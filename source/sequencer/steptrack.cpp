#include "sequencer/steptrack.h"

#include "sequencer/cycleremainder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bw3 {

namespace {
// A position counts as reached this many samples of travel before it: the sums of the per-sample
// increments land a hair beside a step that falls on a whole sample, as the host's positions do.
constexpr double kReachTolerance = 1e-3;
} // namespace

StepTrack::StepTrack ()
{
	for (std::int32_t i = 0; i < stepCount; ++i)
	{
		steps[i].index = i;
		steps[i].start = i * stepLength;
	}
}

Step* StepTrack::getStep (int i) { return i >= 0 && i < stepCount ? &steps[i] : nullptr; }

const Step* StepTrack::getStep (int i) const { return i >= 0 && i < stepCount ? &steps[i] : nullptr; }

void StepTrack::setStepValue (int i, double v)
{
	if (Step* step = getStep (i))
		step->value = v;
}

void StepTrack::setAllDefaultValue (double v, bool alsoValue)
{
	defaultValue = v;
	for (Step& step : steps)
	{
		step.defaultValue = v;
		if (alsoValue)
			step.value = v;
	}
}

void StepTrack::setAllStepValue (double v)
{
	for (Step& step : steps)
		step.value = v;
}

bool StepTrack::addStepMsg (const Step* step)
{
	if (!step)
		return false;
	// At most fifoSize steps fit into one block's list; a step lost marks the whole block.
	if (fifoWrite >= fifoSize)
	{
		fifoOverflow = true;
		return false;
	}
	(*fifo)[fifoWrite] = StepFifoEntry {step->value, step->index, step->sampleOffset};
	++fifoWrite;
	return !fifoOverflow;
}

double StepTrack::nextStepStart (std::int32_t step) const
{
	return step < stepCount ? steps[step].start : std::numeric_limits<double>::infinity ();
}

bool StepTrack::sharesTimingWith (const StepTrack& other) const
{
	return position == other.position && basePosition == other.basePosition && tickPhase == other.tickPhase &&
	       currentStep == other.currentStep && speed == other.speed && samplesPerBeat == other.samplesPerBeat;
}

bool StepTrack::sharesAnchorWith (const StepTrack& other) const
{
	return anchorPosition == other.anchorPosition && samplesSinceAnchor == other.samplesSinceAnchor;
}

void StepTrack::followBlock (const StepTrack& lead)
{
	startBlock ();
	for (std::int32_t i = 0; i < lead.fifoWrite; ++i)
	{
		const StepFifoEntry& listed = (*lead.fifo)[i];
		Step& reached = steps[listed.stepIndex];
		reached.sampleOffset = static_cast<std::int32_t> (listed.sampleOffset);
		addStepMsg (&reached);
	}
	takePositionOf (lead);
	currentStep = lead.currentStep;
	tick = lead.tick;
}

void StepTrack::followQuietBlock (const StepTrack& lead)
{
	startBlock ();
	takePositionOf (lead);
	tick = false;
}

void StepTrack::takePositionOf (const StepTrack& lead)
{
	position = lead.position;
	basePosition = lead.basePosition;
	tickPhase = lead.tickPhase;
	anchorPosition = lead.anchorPosition;
	samplesSinceAnchor = lead.samplesSinceAnchor;
}

void StepTrack::setSamplesPerBeat (double value)
{
	if (value != samplesPerBeat)
		anchorHere ();
	samplesPerBeat = value;
}

void StepTrack::anchorHere ()
{
	anchorPosition = position;
	samplesSinceAnchor = 0;
}

void StepTrack::followAnchor (double advance, int sampleCount)
{
	// Sums of the per-sample increments drift from the samples played (by thousandths of a sample
	// over hours): each block starts where the samples since the anchor put it.
	const double exact = anchorPosition + static_cast<double> (samplesSinceAnchor) * advance;
	position += remainderOfPowerOfTwo (exact - position, cycleLength);
	samplesSinceAnchor += sampleCount;
}

void StepTrack::startBlock ()
{
	// Each block starts a fresh list. Entries of a track whose values nobody applied (a slot that is
	// neither playing nor shown) would otherwise pile up until overflow and be replayed, stale, when
	// that slot takes over.
	fifoWrite = 0;
	fifoRead = 0;
	fifoOverflow = false;
}

bool StepTrack::process (int sampleCount)
{
	startBlock ();
	const double increment = 1.0 / samplesPerBeat;
	const double advance = speed * increment;
	followAnchor (advance, sampleCount);
	// Most blocks pass no step, wrap or tick: only the additions.
	if (quietSamples (position, basePosition, tickPhase, nextStepStart (currentStep), advance) >= sampleCount)
	{
		position = positionSteps.add (position, advance, sampleCount);
		basePosition = baseSteps.add (basePosition, increment, sampleCount);
		tickPhase = phaseSteps.add (tickPhase, increment, sampleCount);
		tick = false;
		return true;
	}

	// The state lives in locals during the block, with the same arithmetic, sample by sample.
	double pos = position;
	double base = basePosition;
	double phase = tickPhase;
	std::int32_t next = currentStep;
	bool ticked = false;
	double nextStart = nextStepStart (next);
	const double reach = kReachTolerance * advance;
	for (int s = 0; s < sampleCount; ++s)
	{
		if (pos + reach >= cycleLength)
		{
			pos -= cycleLength;
			next = 0;
			nextStart = nextStepStart (next);
		}
		if (base >= cycleLength)
			base -= cycleLength;
		if (phase >= stepLength)
		{
			phase -= stepLength;
			ticked = true;
		}
		// Several steps can fall on one sample after a jump.
		while (pos + reach >= nextStart)
		{
			steps[next].sampleOffset = s;
			addStepMsg (&steps[next]);
			++next;
			nextStart = nextStepStart (next);
		}
		pos += advance;
		base += increment;
		phase += increment;
		// Until shortly before the nearest threshold no check can fire: only the additions remain.
		const int quiet = std::min (sampleCount - 1 - s, quietSamples (pos, base, phase, nextStart, advance));
		pos = positionSteps.add (pos, advance, quiet);
		base = baseSteps.add (base, increment, quiet);
		phase = phaseSteps.add (phase, increment, quiet);
		s += quiet;
	}
	position = pos;
	basePosition = base;
	tickPhase = phase;
	currentStep = next;
	tick = ticked;
	return false;
}

void StepTrack::play (double beatPosition)
{
	position = std::fmod (beatPosition * speed, cycleLength);
	// Hosts report negative positions during pre-roll; beat −1 is the last beat of the cycle.
	if (position < 0.0)
		position += cycleLength;
	basePosition = position;
	currentStep = stepIndexAt (position);
	anchorHere ();
}

void StepTrack::setSpeed (double newSpeed)
{
	const double previousSpeed = speed;
	speed = newSpeed;
	if (newSpeed == previousSpeed)
		return;
	position = newSpeed * basePosition;
	if (position >= cycleLength)
		position -= cycleLength;
	currentStep = stepIndexAt (position);
	anchorHere ();
	fifoWrite = 0;
	fifoRead = 0;
}

void StepTrack::resetStepFifo ()
{
	fifo->fill (StepFifoEntry {});
	fifoWrite = 0;
	fifoRead = 0;
	fifoOverflow = false;
}

void StepTrack::clear ()
{
	active = false;
	empty = true;
	for (Step& step : steps)
		step.clear ();
	resetStepFifo ();
}

int StepTrack::quietSamples (double pos, double base, double phase, double stepStart, double advance) const
{
	// Two samples of margin cover the rounding of the accumulated additions and of this estimate.
	constexpr double margin = 2;
	double room = std::min (cycleLength - base, stepLength - phase) * samplesPerBeat;
	if (advance > 0)
		room = std::min (room, (std::min (cycleLength, stepStart) - pos) / advance);
	const double safe = room - margin;
	if (!(safe > 0))
		return 0;
	return safe < std::numeric_limits<int>::max () ? static_cast<int> (safe) : std::numeric_limits<int>::max ();
}

std::int32_t StepTrack::stepIndexAt (double beat)
{
	// Kept within the steps so process() never indexes outside them, whatever the speed.
	if (!(beat > 0.0))
		return 0;
	if (beat >= cycleLength)
		return stepCount;
	return static_cast<std::int32_t> (beat / stepLength);
}

} // namespace bw3
