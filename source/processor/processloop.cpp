// The audio thread: record the input, capture and play loops on the beat grid, run the slot's
// effect and cover every jump with a crossfade. Nothing here allocates, locks or blocks.

#include "beatgrid.h"
#include "blockpiece.h"
#include "brindlewave3.h"
#include "contextinrange.h"

#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Steinberg {
namespace Vst {

namespace {
template <typename Sample>
Sample** channelBuffers (AudioBusBuffers& bus);
template <>
float** channelBuffers<float> (AudioBusBuffers& bus)
{
	return bus.channelBuffers32;
}
template <>
double** channelBuffers<double> (AudioBusBuffers& bus)
{
	return bus.channelBuffers64;
}

// Channels 0 and 1, or channel 0 twice on a mono bus.
template <typename Sample>
struct ChannelPair
{
	Sample* left;
	Sample* right;
};

template <typename Sample>
ChannelPair<Sample> channelPair (AudioBusBuffers& bus)
{
	Sample** channels = channelBuffers<Sample> (bus);
	return {channels[0], bus.numChannels > 1 ? channels[1] : channels[0]};
}

// Each output channel gets its own input channel, or input channel 0 when the input has fewer.
template <typename Sample>
void copyInputToOutput (ProcessData& data)
{
	AudioBusBuffers& in = data.inputs[0];
	AudioBusBuffers& out = data.outputs[0];
	if (in.numChannels < 1 || data.numSamples <= 0)
		return;
	Sample** source = channelBuffers<Sample> (in);
	Sample** target = channelBuffers<Sample> (out);
	for (int32 c = 0; c < out.numChannels; ++c)
	{
		const Sample* from = in.numChannels >= out.numChannels ? source[c] : source[0];
		if (from != target[c])
			std::memmove (target[c], from, sizeof (Sample) * static_cast<size_t> (data.numSamples));
	}
}

// The position inside a cycle of the exact (not truncated) length; zero-length loops must not
// divide by zero.
double cyclePhase (double position, double length) { return length > 0 ? std::fmod (position, length) : 0; }

int8 scopeByte (double left, double right)
{
	const double level = (left + right) * 0.5 * 127;
	// Out-of-range and NaN samples must not make the conversion undefined.
	const double bounded = level == level ? std::clamp (level, -2147483648.0, 2147483647.0) : 0.0;
	return static_cast<int8> (static_cast<uint8> (static_cast<int32> (bounded) & 0xFF));
}
} // namespace

int32 Brindlewave3::bufferIndex (double position)
{
	if (!(position > 0))
		return 0;
	return position < kBufferSamples - 1 ? static_cast<int32> (position) : kBufferSamples - 1;
}

tresult PLUGIN_API Brindlewave3::process (ProcessData& data)
{
	const AudioBlockScope block (*this, data.numSamples);
	if (block.ownsEngine ())
		collectParameterChanges (data);
	else
		deferParameterChanges (data.inputParameterChanges);
	if (data.numInputs < 1 || data.numOutputs < 1 || !data.inputs || !data.outputs)
	{
		if (block.ownsEngine ())
			applyParameterPoints (std::numeric_limits<int32>::max ());
		return kResultOk;
	}
	data.outputs[0].silenceFlags = 0;
	// The main thread holds the engine (a host processing while it switches the component): the
	// input passes through untouched for this block.
	if (!block.ownsEngine ())
	{
		if (data.symbolicSampleSize == kSample64)
			copyInputToOutput<double> (data);
		else
			copyInputToOutput<float> (data);
		return kResultOk;
	}
	const ContextInRange context (data);
	processAtParameterPoints (data);
	return kResultOk;
}

void Brindlewave3::processPiece (ProcessData& data)
{
	if (data.symbolicSampleSize == kSample64)
		processEngine<double> (data);
	else
		processEngine<float> (data);
}

// A block without points after its first sample runs whole; one with such points runs in pieces
// that end where the next point falls, each piece a block of its own as a host that splits its
// blocks at the points would pass it (so the VST 3 and the VST 2 entry sound the same).
void Brindlewave3::processAtParameterPoints (ProcessData& data)
{
	applyParameterPoints (0);
	const bool split = nextParameterPoint != parameterPoints.end () && BlockPiece::fits (data);
	if (!split)
	{
		// Nothing is left to apply, unless the buses are wider than any this plug-in offers: then
		// every point applies at the block's start.
		applyParameterPoints (std::numeric_limits<int32>::max ());
		processPiece (data);
		return;
	}
	for (int32 start = 0; start < data.numSamples;)
	{
		// Offsets lie inside 0…numSamples.
		const int32 end = nextParameterPoint != parameterPoints.end () ? nextParameterPoint->offset : data.numSamples;
		BlockPiece piece (data, start, end - start, processSetup.sampleRate);
		processPiece (piece.data ());
		start = end;
		applyParameterPoints (start);
	}
}

template <typename Sample>
void Brindlewave3::processEngine (ProcessData& data)
{
	if (bypass || !processVstTimeInfo (data) || !recordBuffer || !loopBuffer)
	{
		copyInputToOutput<Sample> (data);
		return;
	}
	if (data.inputs[0].numChannels < 1 || data.outputs[0].numChannels < 1 || data.numSamples <= 0)
		return;
	if (hostPlaying)
	{
		capturedSpan.advance (*recordBuffer, *loopBuffer, recordPos, data.numSamples,
		                      CapturedSpan::kFramesPerSample * data.numSamples);
		if (startPending || capturedSpan.pending ())
			processPlayingThroughSpan<Sample> (data);
		else
			processPlaying<Sample, false> (data);
	}
	else
		processStopped<Sample> (data);
}

template <typename Sample>
void Brindlewave3::processStopped (ProcessData& data)
{
	const int32 count = data.numSamples;
	const auto input = channelPair<Sample> (data.inputs[0]);
	const auto output = channelPair<Sample> (data.outputs[0]);
	const bool stereoOut = data.outputs[0].numChannels > 1;
	const bool fading = transportStopFade.isFading ();
	for (int32 j = 0; j < count; ++j)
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
void Brindlewave3::processPlayingThroughSpan (ProcessData& data)
{
	processPlaying<Sample, true> (data);
}

template <typename Sample, bool ThroughSpan>
void Brindlewave3::processPlaying (ProcessData& data)
{
	const int32 count = data.numSamples;
	const auto input = channelPair<Sample> (data.inputs[0]);
	const auto output = channelPair<Sample> (data.outputs[0]);
	const bool stereoOut = data.outputs[0].numChannels > 1;

	const double barLength = BeatGrid::kBeatsPerBar * samplesPerBeat;
	const auto barLen = static_cast<int64> (barLength);
	BeatGrid grid (gridSample (projectTimeMusic), samplesPerBeat);
	const bool cycling = cycleActive && cycleEnd > cycleStart;
	const int64 cycleStartSample = gridSample (cycleStart);
	const int64 cycleEndSample = gridSample (cycleEnd);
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
	if (sequencers[loopIndexOf (static_cast<int32> (3 * seqLoopSelect))].getStepTrack (kLoopSizeTrack)->hasTick ())
		seqStepChanged = true;
	int32 nextStepValue = 0;
	// Slot settings and track switches change only with this block's parameter changes.
	const bool lengthSequenced = tracks[kLoopSizeTrack]->isActive ();
	const bool pitchSequenced = tracks[kPitchTrack]->isActive ();
	const bool paramSequenced = tracks[kParamTrack]->isActive ();
	const bool dryWetSequenced = tracks[kDryWetTrack]->isActive ();
	const bool fixedPitch = currentLoop && currentLoop->freePitch == 0;
	const bool effectOn = currentLoop && currentLoop->fxOn;
	const int32 effect = currentLoop ? currentLoop->fxType : 0;
	const bool effectReadsLoop = readsLoopFrames (effect);
	const float effectParam = currentLoop ? currentLoop->param : 0;
	const float effectDryWet = currentLoop ? currentLoop->dryWet : 0;

	blockLength = count;
	EffectContext block {barLen, 50.0 / processSetup.sampleRate, 1.0, stereoOut};
	const LoopFrameReader<ThroughSpan> frames (*loopBuffer, *recordBuffer, capturedSpan);
	float* const recordLeft = recordBuffer->left ();
	float* const recordRight = recordBuffer->right ();
	float* const loopLeft = loopBuffer->left ();
	float* const loopRight = loopBuffer->right ();
	// The write position lives in a register during the block; a capture reads the member.
	const int32 ringSize = recordSize;
	int32 writePos = recordPos;

	for (int32 j = 0; j < count; ++j)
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
				const int32 i = captureIndex;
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

			updateTimeExpand (block);

			if (effectOn)
			{
				const float wet = dryWetSequenced ? static_cast<float> (seqValues[kDryWetTrack]) : effectDryWet;
				const float x = paramSequenced ? static_cast<float> (seqValues[kParamTrack]) : effectParam;
				if (effectReadsLoop)
					runLoopReadingEffect (effect, x, left, right, r, block, frames);
				else
					runEffect (effect, x, left, right, block);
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
	writeScope (count, [&output] (int32 j) { return scopeByte (output.left[j], output.right[j]); });
}

template <typename ByteAt>
void Brindlewave3::writeScope (int32 count, ByteAt byteAt)
{
	int32 write = scopeWrite.load (std::memory_order_relaxed);
	// The reader has finished with every byte before scopeRead. One slot stays free, so that a
	// full ring is told from an empty one; what does not fit (the newest samples) is dropped.
	const int32 read = scopeRead.load (std::memory_order_acquire);
	const int32 space = (read - write - 1 + kScopeRingSize) % kScopeRingSize;
	const int32 fitting = std::min (count, space);
	for (int32 j = 0; j < fitting; ++j)
	{
		scopeRing[write] = byteAt (j);
		if (++write == kScopeRingSize)
			write = 0;
	}
	scopeWrite.store (write, std::memory_order_release);
}

// The display shows silence while the transport stands: the same ring write, in at most two runs.
void Brindlewave3::writeScopeSilence (int32 count)
{
	int32 write = scopeWrite.load (std::memory_order_relaxed);
	const int32 read = scopeRead.load (std::memory_order_acquire);
	const int32 space = (read - write - 1 + kScopeRingSize) % kScopeRingSize;
	for (int32 left = std::min (count, space); left > 0;)
	{
		const int32 run = std::min (left, kScopeRingSize - write);
		std::memset (scopeRing + write, 0, static_cast<size_t> (run));
		left -= run;
		write += run;
		if (write == kScopeRingSize)
			write = 0;
	}
	scopeWrite.store (write, std::memory_order_release);
}

int32 Brindlewave3::takeSequencerValues (int32 sample, StepTrack* const (&tracks)[kNumSeqTracks])
{
	int64 nextDue = std::numeric_limits<int32>::max ();
	for (int32 k = 0; k < kNumSeqTracks; ++k)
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
			nextDue = std::min<int64> (nextDue, due->sampleOffset);
	}
	return static_cast<int32> (nextDue);
}

void Brindlewave3::applyLoopSizeAutomation ()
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

void Brindlewave3::copyRecentInput (int32 count)
{
	// The newest recorded sample (this one) is left out: it goes on through the capture continuation.
	const int32 end = recordPos == 0 ? recordSize : recordPos - 1;
	capturedSpan.start (*recordBuffer, *loopBuffer, end, std::clamp (count, 0, recordSize - 1));
	// The rest of this block's recording must not overwrite what is still to be copied.
	capturedSpan.advance (*recordBuffer, *loopBuffer, recordPos, blockLength, 0);
}

void Brindlewave3::fitLoopLengthToRing ()
{
	while (loopLength >= recordSize - 1)
		loopLength /= 2;
}

void Brindlewave3::copyLoop ()
{
	if (looping)
		return;
	fitLoopLengthToRing ();
	// At least one beat is captured, so a longer slot can re-slice it later.
	const double captured = std::min (std::max (loopLength, samplesPerBeat), static_cast<double> (recordSize - 1));
	const auto m = static_cast<int32> (captured);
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

void Brindlewave3::copyLoop2 (double phase)
{
	// The samples of the cycle already passed; the loop buffer goes on from there with the live input.
	const auto passed = static_cast<int32> (phase);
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

void Brindlewave3::changeLoop ()
{
	fitLoopLengthToRing ();
	const double old = playPos;
	const auto barPosition = static_cast<int32> (barSamplePos);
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

void Brindlewave3::fadeFromLastOutput (Crossfader2& fade)
{
	fade.setFadeOutBuffer (lastOutLeft, lastOutRight);
	fade.start ();
}

int32 Brindlewave3::loopIndexOf (int32 value) { return std::clamp (value, 0, kNumLoops - 1); }

StepSequencer& Brindlewave3::playingSequencer ()
{
	return sequencers[currentLoop ? currentLoop->index : loopIndexOf (seqLoopIndex)];
}

} // namespace Vst
} // namespace Steinberg
