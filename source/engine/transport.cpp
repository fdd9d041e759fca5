// The host's tempo and transport as the loop engine sees them: samples per beat, loop lengths,
// start, stop and jumps of the song position.

#include "engine/beatgrid.h"
#include "engine/listindex.h"
#include "engine/loopengine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace bw3 {

namespace {
constexpr double kDefaultTempo = 120.0;
// Block-to-block position differences this close to the block size are ordinary progress
// (hosts round their sample positions).
constexpr std::int64_t kCycleWrapTolerance = 3;
constexpr std::int64_t kJumpThreshold = 4;
constexpr double kLastGridSample = 4.0e18;

bool isUsableBeatLength (double samples) { return samples >= 1 && samples <= LoopBuffers::kMaxSamples; }
} // namespace

double LoopEngine::songPositionSamples (double ppq) const { return musicalSamples (ppq, samplesPerBeat); }

std::int64_t LoopEngine::gridSample (double ppq) const
{
	// A position past any real song (or not a number) must not make the conversion undefined.
	const double samples = std::min (std::max (0.0, songPositionSamples (ppq)), kLastGridSample);
	return static_cast<std::int64_t> (samples);
}

double LoopEngine::getSyncValue (double v) const
{
	const double spb = samplesPerBeat;
	switch (syncIndex (v))
	{
		case 1: return 2 * spb;
		case 2: return (4 * spb) / 3;
		case 3: return spb;
		case 4: return (2 * spb) / 3;
		case 5: return 0.5 * spb;
		case 6: return spb / 3;
		case 7: return 0.25 * spb;
		case 8: return spb / 6;
		case 9: return 0.125 * spb;
		case 10: return 0.0625 * spb;
		case 11: return 0.03125 * spb;
		default: return 4 * spb; // "1 bar"
	}
}

void LoopEngine::setSyncValue (Loop* slot, double v)
{
	if (!slot)
		return;
	slot->length = getSyncValue (v);
}

void LoopEngine::adjustLoopSize ()
{
	for (Loop& slot : loops)
		setSyncValue (&slot, slot.syncValue);
	tempoChanged = false;
}

bool LoopEngine::processVstTimeInfo (const EngineBlock& block)
{
	const TransportInfo* context = block.transport;
	if (!context)
		return false;
	const double sr = context->sampleRate > 0 ? context->sampleRate : setupSampleRate;
	// A tempo that gives less than a sample per beat, or a beat longer than the longest ring, would make
	// the beat grid and every length meaningless: such a context counts as one without tempo.
	const bool tempoValid = context->has (TransportInfo::kTempoValid) && isUsableBeatLength (60 * sr / context->tempo);
	const double t = tempoValid ? context->tempo : kDefaultTempo;
	const std::int64_t p = context->projectTimeSamples;
	const double q = context->has (TransportInfo::kProjectTimeMusicValid) ? context->projectTimeMusic : 0;
	const double s = 60 * sr / t;

	if (s != samplesPerBeat)
		tempoChanged = true;
	if (q < 0)
		return false; // count-in: pass through, transport untouched

	const double oldTempo = tempo;
	cycleActive = context->has (TransportInfo::kCycleActive);
	tempo = t;
	samplesPerBeat = s;
	projectTimeMusic = q;
	cycleStart = context->cycleStartMusic;
	cycleEnd = context->cycleEndMusic;

	const bool playing = context->has (TransportInfo::kPlaying);
	const bool wasPlaying = hostPlaying;
	if (playing != wasPlaying)
	{
		if (playing)
			hostSequencerPlay ();
		else
			hostSequencerStop ();
	}

	if (playing && wasPlaying)
	{
		std::int64_t advance = p - lastProjectSample;
		if (cycleActive)
		{
			// The host cycle wrapping from its end to its start is ordinary progress.
			const auto wrapError =
			    static_cast<std::int64_t> (p + (cycleEnd * s - lastProjectSample) - cycleStart * s) - lastBlockSize;
			if (std::llabs (wrapError) < kCycleWrapTolerance ||
			    p == static_cast<std::int64_t> (songPositionSamples (cycleStart)))
				advance = lastBlockSize;
		}
		if (t == oldTempo && advance != 0 && std::llabs (advance - lastBlockSize) >= kJumpThreshold && looping)
			setPhase (q);
	}

	if (t != oldTempo)
	{
		for (StepSequencer& sequencer : sequencers)
			sequencer.updateTempo (t, sr);
	}
	hostPlaying = playing;
	if (adjustPending)
	{
		adjustLoopSize ();
		adjustPending = false;
	}
	lastProjectSample = p;
	lastBlockSize = block.numSamples;
	return true;
}

void LoopEngine::hostSequencerPlay ()
{
	if (tempoChanged)
	{
		adjustLoopSize ();
		if (currentLoop)
			loopLength = currentLoop->length;
	}
	bool anyOn = false;
	for (const Loop& slot : loops)
		anyOn = anyOn || slot.on;
	if (anyOn)
	{
		// The loop restarts from the live input, refilled while it plays.
		playPos = 0;
		captureIndex = 0;
		barSamplePos = 0;
		stretchPos = 0;
		capturing = true;
		if (currentLoop)
		{
			loopLength = currentLoop->length;
			playLength = currentLoop->length;
			playRate = currentLoop->rate;
			playReverse = currentLoop->reverse;
		}
		startPending = false;
		stopAtBeat = false;
		changePending = false;
		transportStartFade.setFadeOutBuffer (0, 0);
		transportStartFade.start ();
		looping = true;
	}
	for (StepSequencer& sequencer : sequencers)
		sequencer.play (projectTimeMusic);
}

void LoopEngine::hostSequencerStop ()
{
	if (looping)
	{
		transportStopFade.setFadeOutBuffer (lastOutLeft, lastOutRight);
		transportStopFade.start ();
	}
	for (StepSequencer& sequencer : sequencers)
	{
		for (std::int32_t track = 0; track < kNumSeqTracks; ++track)
			sequencer.getStepTrack (track)->resetStepFifo ();
	}
}

void LoopEngine::setPhase (double ppq)
{
	for (StepSequencer& sequencer : sequencers)
		sequencer.play (ppq);
	playLength = loopLength;
	const double position = songPositionSamples (ppq);
	playPos = cyclePhase (playRate * position, loopLength);
	barSamplePos = std::fmod (position, BeatGrid::kBeatsPerBar * samplesPerBeat);
	// A jump of the read position is a discontinuity like a wrap, and is covered the same way.
	fadeFromLastOutput (wrapFade);
	if (changeFade.isFading ())
		changeFade.stop ();
}

} // namespace bw3
