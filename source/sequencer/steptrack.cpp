#include "sequencer/steptrack.h"

#include <cmath>

StepTrack::StepTrack ()
{
	for (std::int32_t i = 0; i < stepCount; ++i)
	{
		steps[i].index = i;
		steps[i].start = i * stepLength;
	}
}

Step* StepTrack::getStep (int i)
{
	return i >= 0 && i < stepCount ? &steps[i] : nullptr;
}

const Step* StepTrack::getStep (int i) const
{
	return i >= 0 && i < stepCount ? &steps[i] : nullptr;
}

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
	// The FIFO is a ring whose read mark never moves (the consumer keeps its own cursor), and a
	// ring keeps one slot free: at most fifoSize − 1 steps fit into one block.
	if (fifoWrite >= fifoSize - 1)
	{
		fifoOverflow = true;
		return false;
	}
	fifo[fifoWrite] = StepFifoEntry {step->value, step->index, 0, step->sampleOffset};
	++fifoWrite;
	return !fifoOverflow;
}

void StepTrack::process (int sampleCount)
{
	// Each block starts a fresh list. Entries of a track whose values nobody applied (a slot that is
	// neither playing nor shown) would otherwise pile up until overflow and be replayed, stale, when
	// that slot takes over.
	fifoWrite = 0;
	fifoOverflow = false;

	const double increment = 1.0 / samplesPerBeat;
	tick = false;
	for (int s = 0; s < sampleCount; ++s)
	{
		if (position >= cycleLength)
		{
			position -= cycleLength;
			currentStep = 0;
		}
		if (basePosition >= cycleLength)
			basePosition -= cycleLength;
		if (tickPhase >= stepLength)
		{
			tickPhase -= stepLength;
			tick = true;
		}
		// Several steps can fall on one sample after a jump.
		while (currentStep < stepCount && position >= steps[currentStep].start)
		{
			steps[currentStep].sampleOffset = s;
			addStepMsg (&steps[currentStep]);
			++currentStep;
		}
		position += speed * increment;
		basePosition += increment;
		tickPhase += increment;
	}
}

void StepTrack::play (double beatPosition)
{
	position = std::fmod (beatPosition * speed, cycleLength);
	// Hosts report negative positions during pre-roll; beat −1 is the last beat of the cycle.
	if (position < 0.0)
		position += cycleLength;
	basePosition = position;
	currentStep = stepIndexAt (position);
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
	fifoWrite = 0;
}

void StepTrack::resetStepFifo ()
{
	fifo.fill (StepFifoEntry {});
	fifoWrite = 0;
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

std::int32_t StepTrack::stepIndexAt (double beat)
{
	// Kept within the steps so process() never indexes outside them, whatever the speed.
	if (!(beat > 0.0))
		return 0;
	if (beat >= cycleLength)
		return stepCount;
	return static_cast<std::int32_t> (beat / stepLength);
}
