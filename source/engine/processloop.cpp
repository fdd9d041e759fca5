// The audio thread: record the input, capture and play loops on the beat grid, run the slot's
// effect and cover every jump with a crossfade. Nothing here allocates, locks or blocks.

#include "engine/beatgrid.h"
#include "engine/blockpiece.h"
#include "engine/contextinrange.h"
#include "engine/loopengine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace bw3 {

namespace {
template <typename Sample>
Sample** channelBuffers (const EngineBus& bus);
template <>
float** channelBuffers<float> (const EngineBus& bus)
{
	return bus.channels32;
}
template <>
double** channelBuffers<double> (const EngineBus& bus)
{
	return bus.channels64;
}

// Channels 0 and 1, or channel 0 twice on a mono bus.
template <typename Sample>
struct ChannelPair
{
	Sample* left;
	Sample* right;
};

template <typename Sample>
ChannelPair<Sample> channelPair (const EngineBus& bus)
{
	Sample** channels = channelBuffers<Sample> (bus);
	return {channels[0], bus.numChannels > 1 ? channels[1] : channels[0]};
}

// Each output channel gets its own input channel, or input channel 0 when the input has fewer.
template <typename Sample>
void copyInputToOutput (const EngineBlock& block)
{
	const EngineBus& in = block.input;
	const EngineBus& out = block.output;
	if (in.numChannels < 1 || block.numSamples <= 0)
		return;
	Sample** source = channelBuffers<Sample> (in);
	Sample** target = channelBuffers<Sample> (out);
	for (std::int32_t c = 0; c < out.numChannels; ++c)
	{
		const Sample* from = in.numChannels >= out.numChannels ? source[c] : source[0];
		if (from != target[c])
			std::memmove (target[c], from, sizeof (Sample) * static_cast<size_t> (block.numSamples));
	}
}

// TimeExpand grains: 1000 counts long, stepping back by 500, with 50-count fades at both ends.
constexpr double kGrainLength = 1000;
constexpr double kGrainStepBack = 500;
constexpr double kGrainFade = 50;

std::int8_t scopeByte (double left, double right)
{
	const double level = (left + right) * 0.5 * 127;
	// Out-of-range and NaN samples must not make the conversion undefined.
	const double bounded = level == level ? std::clamp (level, -2147483648.0, 2147483647.0) : 0.0;
	return static_cast<std::int8_t> (static_cast<std::uint8_t> (static_cast<std::int32_t> (bounded) & 0xFF));
}
} // namespace

std::int32_t LoopEngine::bufferIndex (double position)
{
	if (!(position > 0))
		return 0;
	return position < kBufferSamples - 1 ? static_cast<std::int32_t> (position) : kBufferSamples - 1;
}

void LoopEngine::passThrough (const EngineBlock& block)
{
	if (block.doublePrecision)
		copyInputToOutput<double> (block);
	else
		copyInputToOutput<float> (block);
}

// A block without points after its first sample runs whole; one with such points runs in pieces
// that end where the next point falls, each piece a block of its own as a host that splits its
// blocks at the points would pass it (so the VST 3 and the VST 2 entry sound the same).
void LoopEngine::processAtPoints (const EngineBlock& block, const ParameterPoint* pointsBegin,
                                  const ParameterPoint* pointsEnd)
{
	nextParameterPoint = pointsBegin;
	parameterPointsEnd = pointsEnd;
	applyParameterPoints (0);
	const bool split = nextParameterPoint != parameterPointsEnd && BlockPiece::fits (block);
	if (!split)
	{
		// Nothing is left to apply, unless the buses are wider than any this plug-in offers: then
		// every point applies at the block's start.
		applyParameterPoints (std::numeric_limits<std::int32_t>::max ());
		processPiece (block);
		return;
	}
	for (std::int32_t start = 0; start < block.numSamples;)
	{
		// Offsets lie inside 0…numSamples.
		const std::int32_t end =
		    nextParameterPoint != parameterPointsEnd ? nextParameterPoint->offset : block.numSamples;
		BlockPiece piece (block, start, end - start, setupSampleRate);
		processPiece (piece.block ());
		start = end;
		applyParameterPoints (start);
	}
}

void LoopEngine::processRepaired (const EngineBlock& block, const ParameterPoint* pointsBegin,
                                  const ParameterPoint* pointsEnd)
{
	TransportInfo transport = *block.transport;
	ContextInRange::repair (transport);
	EngineBlock repaired = block;
	repaired.transport = &transport;
	processAtPoints (repaired, pointsBegin, pointsEnd);
}

void LoopEngine::applyParameters (const ParameterPoint* pointsBegin, const ParameterPoint* pointsEnd)
{
	nextParameterPoint = pointsBegin;
	parameterPointsEnd = pointsEnd;
	applyParameterPoints (std::numeric_limits<std::int32_t>::max ());
}

void LoopEngine::processPiece (const EngineBlock& block)
{
	if (block.doublePrecision)
		processEngine<double> (block);
	else
		processEngine<float> (block);
}

template <typename Sample>
void LoopEngine::processEngine (const EngineBlock& block)
{
	if (bypass || !processVstTimeInfo (block) || !recordBuffer || !loopBuffer)
	{
		copyInputToOutput<Sample> (block);
		return;
	}
	if (block.input.numChannels < 1 || block.output.numChannels < 1 || block.numSamples <= 0)
		return;
	if (hostPlaying)
	{
		capturedSpan.advance (*recordBuffer, *loopBuffer, recordPos, block.numSamples,
		                      CapturedSpan::kFramesPerSample * block.numSamples);
		if (startPending || capturedSpan.pending ())
			processPlayingThroughSpan<Sample> (block);
		else
			processPlaying<Sample, false> (block);
	}
	else
		processStopped<Sample> (block);
}

template <typename Sample>
void LoopEngine::processStopped (const EngineBlock& block)
{
	const std::int32_t count = block.numSamples;
	const auto input = channelPair<Sample> (block.input);
	const auto output = channelPair<Sample> (block.output);
	const bool stereoOut = block.output.numChannels > 1;
	const bool fading = transportStopFade.isFading ();
	for (std::int32_t j = 0; j < count; ++j)
	{
		Sample left = input.left[j];
		Sample right = input.right[j];
		if (fading)
			transportStopFade.process (left, right);
		output.left[j] = left;
		if (stereoOut)
			output.right[j] = right;
	}
	writeScopeSilence (count);
}

// The few blocks around a capture: kept out of the way of the usual block's code.
template <typename Sample>
void LoopEngine::processPlayingThroughSpan (const EngineBlock& block)
{
	processPlaying<Sample, true> (block);
}

template <typename Sample, bool ThroughSpan>
void LoopEngine::processPlaying (const EngineBlock& block)
{
	const std::int32_t count = block.numSamples;
	const auto input = channelPair<Sample> (block.input);
	const auto output = channelPair<Sample> (block.output);
	const bool stereoOut = block.output.numChannels > 1;

	const double barLength = BeatGrid::kBeatsPerBar * samplesPerBeat;
	const auto barLen = static_cast<std::int64_t> (barLength);
	BeatGrid grid (gridSample (projectTimeMusic), samplesPerBeat);
	const bool cycling = cycleActive && cycleEnd > cycleStart;
	const std::int64_t cycleStartSample = gridSample (cycleStart);
	const std::int64_t cycleEndSample = gridSample (cycleEnd);
	// The cycle end is the cycle start, for a block that starts there as for a count that gets there.
	if (cycling && grid.position () == cycleEndSample)
		grid.moveTo (cycleStartSample);

	for (StepSequencer& sequencer : sequencers)
		sequencer.process (count);
	// The playing slot's sequencer (or the shown one while no slot plays) drives this block; the
	// slot cannot change before the next block's parameter changes.
	StepSequencer& playing = playingSequencer ();
	StepTrack* const tracks[kNumSeqTracks] = {playing.getStepTrack (kLoopSizeTrack),
	                                          playing.getStepTrack (kDryWetTrack), playing.getStepTrack (kParamTrack),
	                                          playing.getStepTrack (kPitchTrack)};
	if (sequencers[seqLoopIndex].getStepTrack (kLoopSizeTrack)->hasTick ())
		seqStepChanged = true;
	std::int32_t nextStepValue = 0;
	// Slot settings and track switches change only with this block's parameter changes.
	const bool lengthSequenced = tracks[kLoopSizeTrack]->isActive ();
	const bool pitchSequenced = tracks[kPitchTrack]->isActive ();
	const bool paramSequenced = tracks[kParamTrack]->isActive ();
	const bool dryWetSequenced = tracks[kDryWetTrack]->isActive ();
	const bool fixedPitch = currentLoop && currentLoop->freePitch == 0;
	const bool effectOn = currentLoop && currentLoop->fxOn;
	const std::int32_t effect = currentLoop ? currentLoop->fxType : 0;
	const bool effectReadsLoop = readsLoopFrames (effect);
	const float effectParam = currentLoop ? currentLoop->param : 0;
	const float effectDryWet = currentLoop ? currentLoop->dryWet : 0;

	blockLength = count;
	EffectContext effectBlock {barLen, 50.0 / setupSampleRate, 1.0, stereoOut};
	const LoopFrameReader<ThroughSpan> frames (*loopBuffer, *recordBuffer, capturedSpan);
	float* const recordLeft = recordBuffer->left ();
	float* const recordRight = recordBuffer->right ();
	float* const loopLeft = loopBuffer->left ();
	float* const loopRight = loopBuffer->right ();
	// The write position lives in a register during the block; a capture reads the member.
	const std::int32_t ringSize = recordSize;
	std::int32_t writePos = recordPos;

	for (std::int32_t j = 0; j < count; ++j)
	{
		const Sample inputLeft = input.left[j];
		const Sample inputRight = input.right[j];
		const auto inLeft = static_cast<float> (inputLeft);
		const auto inRight = static_cast<float> (inputRight);

		if (j >= nextStepValue)
			nextStepValue = takeSequencerValues (j, tracks);
		if (lengthSequenced)
			applyLoopSizeAutomation ();

		if (writePos >= ringSize)
			writePos = 0;
		recordLeft[writePos] = inLeft;
		recordRight[writePos] = inRight;
		++writePos;

		// A loop shorter than a beat starts at once, from the part of its cycle already passed.
		bool capture = startPending;
		if (startPending && samplesPerBeat > loopLength && !playReverse)
		{
			captureFade.start ();
			recordPos = writePos;
			copyLoop2 (cyclePhase (static_cast<double> (grid.position ()), loopLength));
			looping = true;
			startPending = false;
			stopAtBeat = false;
			capture = false;
		}

		if (!grid.onBeat ())
		{
			if (changePending && fadeOnChange)
			{
				fadeFromLastOutput (changeFade);
				fadeOnChange = false;
			}
		}
		else
		{
			if (stopAtBeat)
			{
				const bool wasLooping = looping;
				looping = false;
				stopAtBeat = false;
				changePending = false;
				if (stopPending)
				{
					if (wasLooping)
					{
						fadeFromLastOutput (loopOffFade);
						capture = startPending;
					}
					stopPending = false;
				}
			}
			if (capture)
			{
				recordPos = writePos;
				copyLoop ();
				looping = true;
				startPending = false;
				panCounter = static_cast<double> (grid.position ());
				captureFade.start ();
			}
			if (changePending)
			{
				changeLoop ();
				changePending = false;
			}
		}

		if (!looping)
		{
			Sample left = inputLeft;
			Sample right = inputRight;
			loopOffFade.process (left, right);
			output.left[j] = left;
			if (stereoOut)
				output.right[j] = right;
			lastOutLeft = static_cast<float> (left);
			lastOutRight = static_cast<float> (right);
		}
		else
		{
			// Live input goes on into the loop buffer, so a longer slot chosen later finds audio.
			if (capturing)
			{
				const std::int32_t i = captureIndex;
				if (i >= 2 * barLen || i >= recordSize - 1)
					capturing = false;
				if (i >= 0 && i < recordSize)
				{
					loopLeft[i] = inLeft;
					loopRight[i] = inRight;
				}
				captureIndex = i + 1;
			}

			if (!playReverse)
			{
				direction = 1;
				if (playPos >= playLength)
				{
					playPos -= playLength;
					fadeFromLastOutput (wrapFade);
					if (changeFade.isFading ())
						changeFade.stop ();
				}
				if (barSamplePos > barLength)
					barSamplePos -= barLength;
				if (playPos < 0)
					playPos = 0;
			}
			else
			{
				direction = -1;
				if (playPos < 0)
				{
					playPos += playLength - 1;
					fadeFromLastOutput (wrapFade);
				}
				if (barSamplePos < 0)
					barSamplePos += barLength - 1;
			}

			double r = playRate;
			if (pitchSequenced)
			{
				r = sequencedRate.rateFor (seqValues[kPitchTrack]);
				// Rates that do not divide the bar evenly would drift off the grid: restart on the bar.
				if (grid.onBar () && r != 2.0 && r != 1.0 && r != 0.5)
				{
					playPos = 0;
					fadeFromLastOutput (wrapFade);
				}
			}
			if (fixedPitch)
				r = 1.0;

			float left;
			float right;
			frames.read (bufferIndex (playPos), left, right);
			const float dryLeft = left;
			const float dryRight = right;

			updateTimeExpand (effectBlock);

			if (effectOn)
			{
				const float wet = dryWetSequenced ? static_cast<float> (seqValues[kDryWetTrack]) : effectDryWet;
				const float x = paramSequenced ? static_cast<float> (seqValues[kParamTrack]) : effectParam;
				if (effectReadsLoop)
					runLoopReadingEffect (effect, x, left, right, r, effectBlock, frames);
				else
					runEffect (effect, x, left, right, effectBlock);
				left = dryLeft * (1 - wet) + left * wet;
				right = dryRight * (1 - wet) + right * wet;
			}

			// Idle crossfaders leave the pair alone; testing first saves the calls.
			if (transportStartFade.isFading ())
				transportStartFade.process (left, right);
			if (captureFade.isFading ())
				captureFade.process (left, right, inLeft, inRight);
			if (wrapFade.isFading ())
				wrapFade.process (left, right);
			if (changeFade.isFading ())
				changeFade.process (left, right);
			lastOutLeft = left;
			lastOutRight = right;
			output.left[j] = static_cast<Sample> (left);
			if (stereoOut)
				output.right[j] = static_cast<Sample> (right);

			playPos += r * direction;
			barSamplePos += direction;
			stretchPos += r * direction;
		}

		grid.advance ();
		if (cycling)
		{
			if (grid.position () >= cycleEndSample)
				grid.moveTo (cycleStartSample);
			if (barSamplePos >= cycleEndSample)
				barSamplePos = static_cast<double> (cycleStartSample);
		}
	}

	recordPos = writePos;
	writeScope (count, [&output] (std::int32_t j) { return scopeByte (output.left[j], output.right[j]); });
}

template <typename ByteAt>
void LoopEngine::writeScope (std::int32_t count, ByteAt byteAt)
{
	std::int32_t write = scopeWrite.load (std::memory_order_relaxed);
	// The reader has finished with every byte before scopeRead. One slot stays free, so that a
	// full ring is told from an empty one; what does not fit (the newest samples) is dropped.
	const std::int32_t read = scopeRead.load (std::memory_order_acquire);
	const std::int32_t space = (read - write - 1 + kScopeRingSize) % kScopeRingSize;
	const std::int32_t fitting = std::min (count, space);
	for (std::int32_t j = 0; j < fitting; ++j)
	{
		scopeRing[write] = byteAt (j);
		if (++write == kScopeRingSize)
			write = 0;
	}
	scopeWrite.store (write, std::memory_order_release);
}

// The display shows silence while the transport stands: the same ring write, in at most two runs.
void LoopEngine::writeScopeSilence (std::int32_t count)
{
	std::int32_t write = scopeWrite.load (std::memory_order_relaxed);
	const std::int32_t read = scopeRead.load (std::memory_order_acquire);
	const std::int32_t space = (read - write - 1 + kScopeRingSize) % kScopeRingSize;
	for (std::int32_t left = std::min (count, space); left > 0;)
	{
		const std::int32_t run = std::min (left, kScopeRingSize - write);
		std::memset (scopeRing + write, 0, static_cast<size_t> (run));
		left -= run;
		write += run;
		if (write == kScopeRingSize)
			write = 0;
	}
	scopeWrite.store (write, std::memory_order_release);
}

std::int32_t LoopEngine::takeSequencerValues (std::int32_t sample, StepTrack* const (&tracks)[kNumSeqTracks])
{
	std::int64_t nextDue = std::numeric_limits<std::int32_t>::max ();
	for (std::int32_t k = 0; k < kNumSeqTracks; ++k)
	{
		StepTrack* const track = tracks[k];
		const StepFifoEntry* due = track->nextFifoStep ();
		if (due && sample >= due->sampleOffset)
		{
			seqValues[k] = static_cast<float> (due->value);
			track->consumeFifoStep ();
			due = track->nextFifoStep ();
		}
		if (due)
			nextDue = std::min<std::int64_t> (nextDue, due->sampleOffset);
	}
	return static_cast<std::int32_t> (nextDue);
}

void LoopEngine::applyLoopSizeAutomation ()
{
	const double length = sequencedLength.lengthFor (seqValues[kLoopSizeTrack], samplesPerBeat, [this] (double v) {
		return getSyncValue (std::clamp (v, 0.0, 1.0));
	});
	// Lengths below a beat take effect at once, longer ones realign at the next beat.
	if (length != loopLength && length >= samplesPerBeat && looping)
		changePending = true;
	loopLength = length;
	playLength = length;
}

void LoopEngine::updateTimeExpand (EffectContext& block)
{
	double counter = stretchCounter;
	double position = stretchPos;
	if (counter >= kGrainLength - kGrainFade)
		block.env = std::fabs (counter - kGrainLength) / kGrainFade;
	else if (counter <= kGrainFade)
		block.env = counter / kGrainFade;

	if (direction < 0)
	{
		if (position <= 0)
			position = playLength - 1;
	}
	else if (position >= playLength - 1)
		position = 0;
	if (position < 0 || position >= 2.0 * block.barLen)
		position = 0;

	counter += playRate;
	if (counter >= kGrainLength)
	{
		position -= direction * kGrainStepBack;
		if (position < 0)
			position += loopLength;
		else if (position > loopLength)
			position -= loopLength;
		counter = 0;
	}
	stretchCounter = counter;
	stretchPos = position;
}

void LoopEngine::copyRecentInput (std::int32_t count)
{
	// The newest recorded sample (this one) is left out: it goes on through the capture continuation.
	const std::int32_t end = recordPos == 0 ? recordSize : recordPos - 1;
	capturedSpan.start (*recordBuffer, *loopBuffer, end, std::clamp (count, 0, recordSize - 1));
	// The rest of this block's recording must not overwrite what is still to be copied.
	capturedSpan.advance (*recordBuffer, *loopBuffer, recordPos, blockLength, 0);
}

void LoopEngine::fitLoopLengthToRing ()
{
	while (loopLength >= recordSize - 1)
		loopLength /= 2;
}

void LoopEngine::copyLoop ()
{
	if (looping)
		return;
	fitLoopLengthToRing ();
	// At least one beat is captured, so a longer slot can re-slice it later.
	const double captured = std::min (std::max (loopLength, samplesPerBeat), static_cast<double> (recordSize - 1));
	const auto m = static_cast<std::int32_t> (captured);
	copyRecentInput (m);
	playLength = loopLength;
	playPos = 0;
	barSamplePos = 0;
	stretchPos = 0;
	if (currentLoop)
		playReverse = currentLoop->reverse;
	captureIndex = m;
	capturing = true;
}

void LoopEngine::copyLoop2 (double phase)
{
	// The samples of the cycle already passed; the loop buffer goes on from there with the live input.
	const auto passed = static_cast<std::int32_t> (phase);
	copyRecentInput (passed);
	playLength = loopLength;
	playPos = phase;
	barSamplePos = phase;
	stretchPos = passed / 2;
	if (currentLoop)
		playReverse = currentLoop->reverse;
	captureIndex = passed;
	capturing = true;
}

void LoopEngine::changeLoop ()
{
	fitLoopLengthToRing ();
	const double old = playPos;
	const auto barPosition = static_cast<std::int32_t> (barSamplePos);
	if (loopLength > playLength)
		stretchPos = cyclePhase (barPosition / 2, loopLength);
	playLength = loopLength;
	playRate = currentLoop ? currentLoop->rate : 1.0;
	if (currentLoop)
		playReverse = currentLoop->reverse;
	playPos = cyclePhase (barSamplePos, loopLength);
	if (playPos != old)
	{
		if (wrapFade.isFading ())
			wrapFade.stop ();
		fadeFromLastOutput (changeFade);
	}
}

void LoopEngine::fadeFromLastOutput (Crossfader2& fade)
{
	fade.setFadeOutBuffer (lastOutLeft, lastOutRight);
	fade.start ();
}

StepSequencer& LoopEngine::playingSequencer () { return sequencers[currentLoop ? currentLoop->index : seqLoopIndex]; }

} // namespace bw3
