// The engine's life cycle: its slots and sequencers at their defaults, preparation for a sample
// rate, the buffers, and the oscilloscope ring's reading side.

#include "engine/loopengine.h"

#include "engine/beatgrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bw3 {

namespace {
// The sizes "1 bar", "1/4 ", "1/8 " and "1/16 " and effects 0-3 for slots 1-4.
constexpr float kInitialSyncValues[kNumLoops] = {0.f, 0.25f, 0.4875f, 0.595f};
// Sequencer steps start at the defaults of the parameters they drive: LoopSize "1 bar", full wet,
// centred effect value and pitch.
constexpr double kSeqTrackDefaults[kNumSeqTracks] = {0.0, 1.0, 0.5, 0.5};
// Past a bar: room for reads a little past a loop's end (a TimeExpand grain steps back by 500
// counts).
constexpr double kBufferMargin = 1024;

// The `count` frames of `from` that end just before `end`, oldest first, into the start of `to`.
void copyNewest (const StereoBuffer& from, StereoBuffer& to, std::int32_t end, std::int32_t count)
{
	CapturedSpan span;
	span.start (from, to, end, count);
	span.advance (from, to, end, 0, count);
}
} // namespace

std::int32_t LoopBuffers::samplesFor (double sampleRate)
{
	const double wanted = std::ceil (BeatGrid::kBeatsPerBar * 60 * sampleRate / kSlowestFullTempo) + kBufferMargin;
	return wanted > 0 && wanted < kMaxSamples ? static_cast<std::int32_t> (wanted) : kMaxSamples;
}

LoopBuffers LoopBuffers::allocate (std::int32_t samples)
{
	return {std::make_unique<StereoBuffer> (samples), std::make_unique<StereoBuffer> (samples)};
}

LoopEngine::LoopEngine ()
{
	for (std::int32_t i = 0; i < kNumLoops; ++i)
	{
		Loop& loop = loops[i];
		loop.index = i;
		loop.fxType = i;
		loop.fxTypeValue = static_cast<float> (i) / 6.f;
		loop.syncValue = kInitialSyncValues[i];
	}
	for (StepSequencer& sequencer : sequencers)
	{
		for (std::int32_t track = 0; track < kNumSeqTracks; ++track)
			sequencer.getStepTrack (track)->setAllDefaultValue (kSeqTrackDefaults[track], true);
	}
	for (std::int32_t track = 0; track < kNumSeqTracks; ++track)
		seqValues[track] = sequencers[0].getStepTrack (track)->getDefaultValue ();
}

void LoopEngine::prepare (double sampleRate, LoopBuffers&& fresh)
{
	setupSampleRate = sampleRate;
	const auto integerRate = static_cast<std::int32_t> (sampleRate);
	for (Crossfader2* fade :
	     {&loopOffFade, &captureFade, &wrapFade, &transportStopFade, &changeFade, &transportStartFade})
		fade->setSamplerate (integerRate);
	gate.setSampleRate (integerRate);
	gate.buildTable ();
	cutoffSmoother.init (60.f, static_cast<float> (sampleRate));
	resonanceSmoother.init (80.f, static_cast<float> (sampleRate));
	for (StepSequencer& sequencer : sequencers)
		sequencer.updateTempo (tempo, sampleRate);
	if (fresh.record)
		takeBuffers (std::move (fresh));
}

void LoopEngine::takeBuffers (LoopBuffers&& fresh)
{
	std::int32_t kept = 0;
	if (recordBuffer)
	{
		// A capture still being copied is completed in the old loop buffer first.
		capturedSpan.advance (*recordBuffer, *loopBuffer, recordPos, 0, recordSize);
		// The ring's newest frames in the order they came and the loop buffer's start: whatever
		// fits the new length reads as it read before.
		kept = std::min (recordSize, fresh.record->length ());
		copyNewest (*recordBuffer, *fresh.record, recordPos, kept);
		copyNewest (*loopBuffer, *fresh.loop, kept, kept);
	}
	bufferWarmer.stop ();
	recordBuffer = std::move (fresh.record);
	loopBuffer = std::move (fresh.loop);
	recordSize = recordBuffer->length ();
	recordPos = kept;
	capturedSpan.forget ();
	const auto ring = recordBuffer->coldRanges ();
	const auto loop = loopBuffer->coldRanges ();
	bufferWarmer.start ({ring[0], ring[1], loop[0], loop[1]});
}

void LoopEngine::releaseBuffers ()
{
	bufferWarmer.stop ();
	recordBuffer.reset ();
	loopBuffer.reset ();
	capturedSpan.forget ();
}

std::int32_t LoopEngine::drainScope (std::int8_t* bytes)
{
	const std::int32_t write = scopeWrite.load (std::memory_order_acquire);
	const std::int32_t read = scopeRead.load (std::memory_order_relaxed);
	// The bytes up to the ring's end, then those from its start.
	const std::int32_t tail = write >= read ? write - read : kScopeRingSize - read;
	const std::int32_t head = write >= read ? 0 : write;
	std::memcpy (bytes, scopeRing + read, static_cast<size_t> (tail));
	std::memcpy (bytes + tail, scopeRing, static_cast<size_t> (head));
	scopeRead.store (write, std::memory_order_release);
	return tail + head;
}

} // namespace bw3
