// The audio thread: record the input, capture and play loops on the beat grid, run the slot's
// effect and cover every jump with a crossfade. Nothing here allocates, locks or blocks.

#include "engine/beatgrid.h"
#include "engine/blockpiece.h"
#include "engine/contextinrange.h"
#include "engine/loopengine.h"
#include "engine/scopebytes.h"
#include "engine/streamstore.h"
#include "sequencer/repeatedaddition.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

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

// A stretch's length is bounded so that the rounding of its summed steps (at positions below 2^26)
// stays far below the margin of samplesBefore.
constexpr std::int64_t kMaxStretch = 65536;
// The phaser's runs inside a stretch: long enough to make its per-run work vanish, short enough for
// the stack.
constexpr std::int32_t kPhaserRun = 64;

// Samples that surely stay short of `distance` at `step` per sample: two samples of margin cover
// the rounding of the summed steps. No room, or not a number: none.
std::int64_t samplesBefore (double distance, double step)
{
	const double samples = distance / step - 2;
	if (!(samples > 0))
		return 0;
	return samples < kMaxStretch ? static_cast<std::int64_t> (samples) : kMaxStretch;
}

// Multiples of 2^-20 below 2^33 in magnitude: sums of them are multiples of 2^-20 too, and exact
// while they stay below 2^33 (their numerators fit the 53 bits of a double).
constexpr double kFineGrid = 0x1p20;
constexpr double kFineGridLimit = 0x1p33;

bool onFineGrid (double value)
{
	if (!(std::fabs (value) < kFineGridLimit))
		return false;
	const double scaled = value * kFineGrid;
	return static_cast<double> (static_cast<std::int64_t> (scaled)) == scaled;
}

// Whether value + step + step + … (up to count additions) is exact at every addition.
bool exactSteps (double value, double step, std::int64_t count)
{
	const double steps = static_cast<double> (count) * step;
	return onFineGrid (value) && onFineGrid (step) && std::fabs (steps) < kFineGridLimit &&
	       std::fabs (value + steps) < kFineGridLimit;
}

// value + step + step + … (count additions), bit for bit what the loop of additions gives.
double sumOfSteps (double value, double step, std::int64_t count)
{
	if (count <= 0)
		return value;
	if (exactSteps (value, step, count))
		return value + static_cast<double> (count) * step;
	// The shortcut needs a normal value to start from; the first addition leaves zero behind.
	return addRepeatedly (value + step, step, static_cast<int> (count - 1));
}

// Calls `body` with the flag as a compile-time constant.
template <typename Body>
void withFlag (bool flag, Body&& body)
{
	if (flag)
		body (std::true_type {});
	else
		body (std::false_type {});
}

// Calls `body` with the kind as a compile-time constant.
template <typename Body>
void withEffectKind (EffectKind kind, Body&& body)
{
	using Kind = EffectKind;
	switch (kind)
	{
		case Kind::kOff: body (std::integral_constant<Kind, Kind::kOff> {}); break;
		case Kind::kMixOnly: body (std::integral_constant<Kind, Kind::kMixOnly> {}); break;
		case Kind::kGate: body (std::integral_constant<Kind, Kind::kGate> {}); break;
		case Kind::kBitReducer: body (std::integral_constant<Kind, Kind::kBitReducer> {}); break;
		case Kind::kAutopan: body (std::integral_constant<Kind, Kind::kAutopan> {}); break;
		case Kind::kHipass: body (std::integral_constant<Kind, Kind::kHipass> {}); break;
		case Kind::kPhaser: body (std::integral_constant<Kind, Kind::kPhaser> {}); break;
		case Kind::kTimeExpand: body (std::integral_constant<Kind, Kind::kTimeExpand> {}); break;
	}
}

} // namespace

std::int32_t LoopEngine::bufferIndex (double position) const
{
	if (!(position > 0))
		return 0;
	const std::int32_t last = recordSize - 1;
	return position < last ? static_cast<std::int32_t> (position) : last;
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

template <typename Sample>
struct StretchChannels
{
	const Sample* inputLeft;
	const Sample* inputRight;
	Sample* outputLeft;
	Sample* outputRight;
	float* recordLeft;
	float* recordRight;
};

namespace {
// A stretch's input goes into the record ring before the stretch works on it: nothing in a stretch
// reads the ring, and the copy can then stream whole vectors.
template <typename Sample>
void recordStretch (const StretchChannels<Sample>& channels, std::int32_t samples)
{
	streamSamples (channels.recordLeft, channels.inputLeft, samples);
	streamSamples (channels.recordRight, channels.inputRight, samples);
}
} // namespace

template <typename Sample, bool ThroughSpan>
struct LoopEngine::PlayingBlock
{
	PlayingBlock (LoopEngine& engine, const EngineBlock& block)
	: count (block.numSamples)
	, input (channelPair<Sample> (block.input))
	, output (channelPair<Sample> (block.output))
	, stereoOut (block.output.numChannels > 1)
	, barLength (BeatGrid::kBeatsPerBar * engine.samplesPerBeat)
	, grid (engine.gridSample (engine.projectTimeMusic), engine.samplesPerBeat)
	, cycling (engine.cycleActive && engine.cycleEnd > engine.cycleStart)
	, cycleStartSample (engine.gridSample (engine.cycleStart))
	, cycleEndSample (engine.gridSample (engine.cycleEnd))
	, effect (effectKind (engine.currentLoop, stereoOut))
	, effectBlock {static_cast<std::int64_t> (barLength), 50.0 / engine.setupSampleRate, 1.0, stereoOut}
	, frames (*engine.loopBuffer, *engine.recordBuffer, engine.capturedSpan)
	, recordLeft (engine.recordBuffer->left ())
	, recordRight (engine.recordBuffer->right ())
	, loopLeft (engine.loopBuffer->left ())
	, loopRight (engine.loopBuffer->right ())
	, ringSize (engine.recordSize)
	, writePos (engine.recordPos)
	{
		// The cycle end is the cycle start, for a block that starts there as for a count that gets there.
		if (cycling && grid.position () == cycleEndSample)
			grid.moveTo (cycleStartSample);
		// The playing slot's sequencer (or the shown one while no slot plays) drives this block; the
		// slot cannot change before the next block's parameter changes.
		StepSequencer& playing = engine.playingSequencer ();
		for (std::int32_t k = 0; k < kNumSeqTracks; ++k)
			tracks[k] = playing.getStepTrack (k);
		// Slot settings and track switches change only with this block's parameter changes.
		lengthSequenced = tracks[kLoopSizeTrack]->isActive ();
		pitchSequenced = tracks[kPitchTrack]->isActive ();
		paramSequenced = tracks[kParamTrack]->isActive ();
		dryWetSequenced = tracks[kDryWetTrack]->isActive ();
		const Loop* slot = engine.currentLoop;
		fixedPitch = slot && slot->freePitch == 0;
		effectParam = slot ? slot->param : 0;
		effectDryWet = slot ? slot->dryWet : 0;
	}

	// The channels of a stretch from sample `from` on, the record ring's at the write position.
	StretchChannels<Sample> stretchAt (std::int32_t from) const
	{
		return {input.left + from,   input.right + from,    output.left + from,
		        output.right + from, recordLeft + writePos, recordRight + writePos};
	}

	// The effect's value and its dry/wet mix, which change only with a step of their tracks.
	float param (const double (&seqValues)[kNumSeqTracks]) const
	{
		return paramSequenced ? static_cast<float> (seqValues[kParamTrack]) : effectParam;
	}
	float wet (const double (&seqValues)[kNumSeqTracks]) const
	{
		return dryWetSequenced ? static_cast<float> (seqValues[kDryWetTrack]) : effectDryWet;
	}

	const std::int32_t count;
	const ChannelPair<Sample> input;
	const ChannelPair<Sample> output;
	const bool stereoOut;
	const double barLength;
	BeatGrid grid;
	const bool cycling;
	const std::int64_t cycleStartSample;
	const std::int64_t cycleEndSample;
	StepTrack* tracks[kNumSeqTracks] = {};
	std::int32_t nextStepValue = 0;
	bool lengthSequenced = false;
	bool pitchSequenced = false;
	bool paramSequenced = false;
	bool dryWetSequenced = false;
	bool fixedPitch = false;
	const EffectKind effect;
	float effectParam = 0;
	float effectDryWet = 0;
	EffectContext effectBlock;
	const LoopFrameReader<ThroughSpan> frames;
	float* const recordLeft;
	float* const recordRight;
	float* const loopLeft;
	float* const loopRight;
	// The write position lives here during the block; a capture reads the member.
	const std::int32_t ringSize;
	std::int32_t writePos;
};

template <typename Sample, bool ThroughSpan>
void LoopEngine::processPlaying (const EngineBlock& block)
{
	const std::int32_t count = block.numSamples;
	StepSequencer::processAll (sequencers, count);
	if (sequencers[seqLoopIndex].getStepTrack (kLoopSizeTrack)->hasTick ())
		seqStepChanged = true;
	blockLength = count;
	PlayingBlock<Sample, ThroughSpan> run (*this, block);

	// Every sample on which something may happen runs with every check; the samples in between run
	// in straight stretches.
	for (std::int32_t j = 0; j < count;)
	{
		playSample (run, j);
		++j;
		// While a capture is being copied the loop plays sample by sample, as these few blocks
		// always did.
		if (j == count || j >= run.nextStepValue || (ThroughSpan && looping))
			continue;
		// The first thing every sample does, and the same on each of a stretch's samples.
		if (run.lengthSequenced)
			applyLoopSizeAutomation ();
		const std::int32_t quiet = quietSamples (run, j);
		if (quiet > 0)
		{
			playStretch (run, j, quiet);
			j += quiet;
		}
	}

	recordPos = run.writePos;
	writeScope (count, run.output.left, run.output.right);
	streamFence ();
}

template <typename Sample, bool ThroughSpan>
void LoopEngine::playSample (PlayingBlock<Sample, ThroughSpan>& run, std::int32_t j)
{
	const Sample inputLeft = run.input.left[j];
	const Sample inputRight = run.input.right[j];
	const auto inLeft = static_cast<float> (inputLeft);
	const auto inRight = static_cast<float> (inputRight);
	BeatGrid& grid = run.grid;

	if (j >= run.nextStepValue)
		run.nextStepValue = takeSequencerValues (j, run.tracks);
	if (run.lengthSequenced)
		applyLoopSizeAutomation ();

	std::int32_t& writePos = run.writePos;
	if (writePos >= run.ringSize)
		writePos = 0;
	streamStore (run.recordLeft + writePos, inLeft);
	streamStore (run.recordRight + writePos, inRight);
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
		run.output.left[j] = left;
		if (run.stereoOut)
			run.output.right[j] = right;
		lastOutLeft = static_cast<float> (left);
		lastOutRight = static_cast<float> (right);
	}
	else
	{
		// Live input goes on into the loop buffer, so a longer slot chosen later finds audio.
		if (capturing)
		{
			const std::int32_t i = captureIndex;
			if (i >= 2 * run.effectBlock.barLen || i >= recordSize - 1)
				capturing = false;
			if (i >= 0 && i < recordSize)
			{
				run.loopLeft[i] = inLeft;
				run.loopRight[i] = inRight;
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
			if (barSamplePos > run.barLength)
				barSamplePos -= run.barLength;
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
				barSamplePos += run.barLength - 1;
		}

		// Rates that do not divide the bar evenly would drift off the grid: restart on the bar.
		if (run.pitchSequenced && grid.onBar ())
		{
			const double sequenced = sequencedRate.rateFor (seqValues[kPitchTrack]);
			if (sequenced != 2.0 && sequenced != 1.0 && sequenced != 0.5)
			{
				playPos = 0;
				fadeFromLastOutput (wrapFade);
			}
		}
		const double r = loopRate (run);

		float left;
		float right;
		run.frames.read (bufferIndex (playPos), left, right);
		const float dryLeft = left;
		const float dryRight = right;

		updateTimeExpand (run.effectBlock);

		if (run.effect != EffectKind::kOff)
		{
			const float wet = run.wet (seqValues);
			const float x = run.param (seqValues);
			withEffectKind (run.effect, [&] (auto kind) {
				runEffect<decltype (kind)::value> (x, left, right, playPos, run.effectBlock, run.frames);
			});
			left = dryLeft * (1 - wet) + left * wet;
			right = dryRight * (1 - wet) + right * wet;
		}

		applyLoopFades (left, right, inLeft, inRight);
		lastOutLeft = left;
		lastOutRight = right;
		run.output.left[j] = static_cast<Sample> (left);
		if (run.stereoOut)
			run.output.right[j] = static_cast<Sample> (right);

		playPos += r * direction;
		barSamplePos += direction;
		stretchPos += r * direction;
	}

	grid.advance ();
	if (run.cycling)
	{
		if (grid.position () >= run.cycleEndSample)
			grid.moveTo (run.cycleStartSample);
		if (barSamplePos >= run.cycleEndSample)
			barSamplePos = static_cast<double> (run.cycleStartSample);
	}
}

template <typename Sample, bool ThroughSpan>
double LoopEngine::loopRate (const PlayingBlock<Sample, ThroughSpan>& run)
{
	double r = run.pitchSequenced ? sequencedRate.rateFor (seqValues[kPitchTrack]) : playRate;
	if (run.fixedPitch)
		r = 1.0;
	return run.effect == EffectKind::kBitReducer ? bitReducerRate (r) : r;
}

template <typename Sample, bool ThroughSpan>
std::int32_t LoopEngine::quietSamples (const PlayingBlock<Sample, ThroughSpan>& run, std::int32_t j)
{
	if ((changePending && fadeOnChange) || (startPending && samplesPerBeat > loopLength && !playReverse))
		return 0;
	std::int64_t quiet =
	    std::min ({std::int64_t {kMaxStretch}, std::int64_t {run.count} - j, std::int64_t {run.nextStepValue} - j,
	               std::int64_t {run.ringSize} - run.writePos, run.grid.samplesBeforeBeat ()});
	if (run.cycling)
	{
		quiet = std::min (quiet, run.cycleEndSample - run.grid.position () - 1);
		if (!(barSamplePos < run.cycleEndSample))
			return 0;
	}
	if (looping)
	{
		if (capturing)
		{
			const std::int64_t end = std::min (2 * run.effectBlock.barLen, std::int64_t {recordSize} - 1);
			quiet = captureIndex >= 0 ? std::min (quiet, end - captureIndex) : 0;
		}
		const double r = loopRate (run);
		// Read positions below it read the frame of their whole part (see bufferIndex).
		const double readEnd = recordSize - 1;
		if (!playReverse)
		{
			if (!(playPos >= 0))
				return 0;
			quiet = std::min ({quiet, samplesBefore (std::min (playLength, readEnd) - playPos, r),
			                   samplesBefore (run.barLength - barSamplePos, 1.0)});
			if (run.cycling)
				quiet = std::min (quiet, samplesBefore (static_cast<double> (run.cycleEndSample) - barSamplePos, 1.0));
		}
		else
		{
			if (!(playPos < readEnd))
				return 0;
			quiet = std::min ({quiet, samplesBefore (playPos, r), samplesBefore (barSamplePos, 1.0)});
		}
	}
	return quiet > 0 ? static_cast<std::int32_t> (quiet) : 0;
}

bool LoopEngine::loopFading () const
{
	return transportStartFade.isFading () || captureFade.isFading () || wrapFade.isFading () || changeFade.isFading ();
}

void LoopEngine::applyLoopFades (float& left, float& right, float inLeft, float inRight)
{
	// Idle crossfaders leave the pair alone; testing first saves the calls.
	if (transportStartFade.isFading ())
		transportStartFade.process (left, right);
	if (captureFade.isFading ())
		captureFade.process (left, right, inLeft, inRight);
	if (wrapFade.isFading ())
		wrapFade.process (left, right);
	if (changeFade.isFading ())
		changeFade.process (left, right);
}

template <typename Sample, bool ThroughSpan>
void LoopEngine::playStretch (PlayingBlock<Sample, ThroughSpan>& run, std::int32_t from, std::int32_t samples)
{
	if (!looping)
	{
		withFlag (loopOffFade.isFading (), [&] (auto fading) {
			inputStretch<Sample, ThroughSpan, decltype (fading)::value> (run, from, samples);
		});
		return;
	}
	if constexpr (!ThroughSpan)
	{
		withEffectKind (run.effect, [&] (auto kind) {
			withFlag (capturing, [&] (auto capture) {
				withFlag (loopFading (), [&] (auto fading) {
					loopStretch<Sample, decltype (kind)::value, decltype (capture)::value, decltype (fading)::value> (
					    run, from, samples);
				});
			});
		});
	}
}

template <typename Sample, bool ThroughSpan, bool Fading>
void LoopEngine::inputStretch (PlayingBlock<Sample, ThroughSpan>& run, std::int32_t from, std::int32_t samples)
{
	const StretchChannels<Sample> channels = run.stretchAt (from);
	recordStretch (channels, samples);
	Sample left {};
	Sample right {};
	for (std::int32_t k = 0; k < samples; ++k)
	{
		left = channels.inputLeft[k];
		right = channels.inputRight[k];
		if constexpr (Fading)
			loopOffFade.process (left, right);
		channels.outputLeft[k] = left;
		if (run.stereoOut)
			channels.outputRight[k] = right;
	}
	lastOutLeft = static_cast<float> (left);
	lastOutRight = static_cast<float> (right);
	run.writePos += samples;
	run.grid.skip (samples);
}

template <typename Sample, EffectKind Kind, bool Capturing, bool Fading>
void LoopEngine::loopStretch (PlayingBlock<Sample, false>& run, std::int32_t from, std::int32_t samples)
{
	const StretchChannels<Sample> channels = run.stretchAt (from);
	recordStretch (channels, samples);
	float* const captureLeft = Capturing ? run.loopLeft + captureIndex : nullptr;
	float* const captureRight = Capturing ? run.loopRight + captureIndex : nullptr;
	direction = playReverse ? -1 : 1;
	const double r = loopRate (run);
	const double step = r * direction;
	const float wet = run.wet (seqValues);
	const float x = run.param (seqValues);
	double position = playPos;
	// At a step of one sample from a position where adding whole samples is exact (nearly always),
	// a stretch's frames follow one another: the index counts up, and the position is the first
	// one plus the samples since.
	const bool counted = step == 1.0 && exactSteps (position, 1.0, samples);
	const auto walk = [&] (std::int32_t first, std::int32_t length, auto&& body) {
		if (counted)
		{
			const double start = position;
			const auto index = static_cast<std::int32_t> (start);
			for (std::int32_t k = 0; k < length; ++k)
				body (first + k, index + k, start + k);
			position = start + length;
			return;
		}
		for (std::int32_t k = 0; k < length; ++k)
		{
			// Inside a stretch the position is never negative nor past the buffer's last readable frame.
			body (first + k, static_cast<std::int32_t> (position), position);
			position += step;
		}
	};
	float lastLeft = 0;
	float lastRight = 0;
	// A sample's first part: the input captured (the ring has it already), the loop read.
	const auto readLoop = [&] (std::int32_t k, std::int32_t index, float& left, float& right) {
		if constexpr (Capturing)
		{
			captureLeft[k] = static_cast<float> (channels.inputLeft[k]);
			captureRight[k] = static_cast<float> (channels.inputRight[k]);
		}
		run.frames.read (index, left, right);
	};
	// Its last part: the effect's output mixed with the loop, the fades, the output.
	const auto writeOut = [&] (std::int32_t k, float left, float right, float dryLeft, float dryRight) {
		if constexpr (Kind != EffectKind::kOff)
		{
			left = dryLeft * (1 - wet) + left * wet;
			right = dryRight * (1 - wet) + right * wet;
		}
		if constexpr (Fading)
			applyLoopFades (left, right, static_cast<float> (channels.inputLeft[k]),
			                static_cast<float> (channels.inputRight[k]));
		channels.outputLeft[k] = static_cast<Sample> (left);
		if (run.stereoOut)
			channels.outputRight[k] = static_cast<Sample> (right);
		lastLeft = left;
		lastRight = right;
	};
	if constexpr (Kind == EffectKind::kPhaser)
	{
		// The phaser takes the loop's samples a run at a time, its state staying in registers.
		for (std::int32_t done = 0; done < samples;)
		{
			const std::int32_t length = std::min (samples - done, kPhaserRun);
			float dryLeft[kPhaserRun];
			float dryRight[kPhaserRun];
			float wetLeft[kPhaserRun];
			float wetRight[kPhaserRun];
			walk (done, length, [&] (std::int32_t k, std::int32_t index, double) {
				const std::int32_t i = k - done;
				readLoop (k, index, dryLeft[i], dryRight[i]);
				wetLeft[i] = dryLeft[i];
				wetRight[i] = dryRight[i];
			});
			applyPhaser (x, wetLeft, wetRight, length);
			for (std::int32_t i = 0; i < length; ++i)
				writeOut (done + i, wetLeft[i], wetRight[i], dryLeft[i], dryRight[i]);
			done += length;
		}
	}
	else
	{
		walk (0, samples, [&] (std::int32_t k, std::int32_t index, double at) {
			float left;
			float right;
			readLoop (k, index, left, right);
			const float dryLeft = left;
			const float dryRight = right;
			if constexpr (Kind == EffectKind::kTimeExpand)
				updateTimeExpand (run.effectBlock);
			runEffect<Kind> (x, left, right, at, run.effectBlock, run.frames);
			writeOut (k, left, right, dryLeft, dryRight);
			if constexpr (Kind == EffectKind::kTimeExpand)
				stretchPos += step;
		});
	}
	lastOutLeft = lastLeft;
	lastOutRight = lastRight;
	playPos = position;
	barSamplePos = sumOfSteps (barSamplePos, direction, samples);
	if constexpr (Kind != EffectKind::kTimeExpand)
		advanceTimeExpand (samples, step, run.effectBlock);
	if constexpr (Capturing)
		captureIndex += samples;
	run.writePos += samples;
	run.grid.skip (samples);
}

template <EffectKind Kind, typename Frames>
void LoopEngine::runEffect (float x, float& left, float& right, double position, const EffectContext& block,
                            const Frames& frames)
{
	if constexpr (Kind == EffectKind::kGate)
		applyGate (x, position, left, right);
	else if constexpr (Kind == EffectKind::kBitReducer)
		bitReduce (x, position, left, right, frames);
	else if constexpr (Kind == EffectKind::kAutopan)
		autopan (x, left, right, block.panStep);
	else if constexpr (Kind == EffectKind::kHipass)
		hipass (x, left, right);
	else if constexpr (Kind == EffectKind::kPhaser)
		applyPhaser (x, &left, &right, 1);
	else if constexpr (Kind == EffectKind::kTimeExpand)
		timeExpand (left, right, block, frames);
}

template <typename Fill>
void LoopEngine::fillScope (std::int32_t count, Fill fill)
{
	std::int32_t write = scopeWrite.load (std::memory_order_relaxed);
	// The reader has finished with every byte before scopeRead. One slot stays free, so that a
	// full ring is told from an empty one; what does not fit (the newest samples) is dropped.
	const std::int32_t read = scopeRead.load (std::memory_order_acquire);
	const std::int32_t space = (read - write - 1 + kScopeRingSize) % kScopeRingSize;
	for (std::int32_t done = 0, fitting = std::min (count, space); done < fitting;)
	{
		const std::int32_t run = std::min (fitting - done, kScopeRingSize - write);
		fill (scopeRing + write, done, run);
		done += run;
		write += run;
		if (write == kScopeRingSize)
			write = 0;
	}
	scopeWrite.store (write, std::memory_order_release);
}

template <typename Sample>
void LoopEngine::writeScope (std::int32_t count, const Sample* left, const Sample* right)
{
	fillScope (count, [left, right] (std::int8_t* bytes, std::int32_t first, std::int32_t run) {
		scopeBytes (left + first, right + first, bytes, run);
	});
}

// The display shows silence while the transport stands.
void LoopEngine::writeScopeSilence (std::int32_t count)
{
	fillScope (count, [] (std::int8_t* bytes, std::int32_t, std::int32_t run) {
		std::memset (bytes, 0, static_cast<size_t> (run));
	});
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

void LoopEngine::advanceTimeExpand (std::int32_t samples, double step, const EffectContext& block)
{
	const double twoBars = 2.0 * block.barLen;
	while (samples > 0)
	{
		// Samples on which no grain starts and the position neither wraps nor leaves the two bars:
		// the counter and the position only add their steps.
		std::int64_t quiet = std::min<std::int64_t> (samples, samplesBefore (kGrainLength - stretchCounter, playRate));
		if (direction < 0)
			quiet = stretchPos < twoBars ? std::min (quiet, samplesBefore (stretchPos, -step)) : 0;
		else if (stretchPos >= 0)
			quiet = std::min (quiet, samplesBefore (std::min (playLength - 1, twoBars) - stretchPos, step));
		else
			quiet = 0;
		stretchCounter = sumOfSteps (stretchCounter, playRate, quiet);
		stretchPos = sumOfSteps (stretchPos, step, quiet);
		samples -= static_cast<std::int32_t> (quiet);
		if (samples > 0)
		{
			EffectContext unused = block;
			updateTimeExpand (unused);
			stretchPos += step;
			--samples;
		}
	}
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
