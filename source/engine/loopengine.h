#pragma once
// The loop engine: records the input, captures and plays loops on the host's beat grid in four
// slots, runs the slot's effect and sequencers, covers every jump with a crossfade and fills the
// oscilloscope ring. Plain C++: blocks, transport and parameter changes come in as plain values.
// One thread at a time runs it (the audio thread, or the main thread while no block can run); only
// the oscilloscope ring is read from another thread.

#include "dsp/chighlifefilter.h"
#include "dsp/cparamsmooth.h"
#include "dsp/crossfader2.h"
#include "engine/capturedspan.h"
#include "engine/contextinrange.h"
#include "engine/effects.h"
#include "engine/engineblock.h"
#include "engine/loop.h"
#include "engine/sequencerrecord.h"
#include "engine/stateimage.h"
#include "paramids.h"
#include "sequencer/stepsequencer.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace bw3 {

// The record ring and the loop buffer, made on the main thread before they are handed to the engine.
struct LoopBuffers
{
	// The slowest tempo at which a bar fits the buffers made for the sample rate: from it up, every
	// frame the engine reads lies inside them. The input that goes on into the loop buffer after a
	// capture stops at the buffer's end; what lies past a bar at this tempo is read only at slower
	// ones. Below it a loop that does not fit is halved until it does.
	static constexpr double kSlowestFullTempo = 20.0;
	// The longest buffers, for sample rates above about 699 kHz.
	static constexpr std::int32_t kMaxSamples = 8388608;

	std::unique_ptr<StereoBuffer> record;
	std::unique_ptr<StereoBuffer> loop;

	// The length of both buffers at that sample rate: a bar at kSlowestFullTempo and a little room.
	static std::int32_t samplesFor (double sampleRate);
	static LoopBuffers allocate (std::int32_t samples);
	bool isValid () const { return record && loop && record->isValid () && loop->isValid (); }
};

// The display updates the engine asked for since they were last taken.
struct DisplayNews
{
	// A setting changed.
	bool settings = false;
	bool stepTick = false;
	bool refresh = false;
	bool follow = false;
};

// The effect a block runs, as its sample loops are specialised for it. kMixOnly: an effect that
// leaves the loop as it is (Autopan on a mono output), mixed with itself by the dry/wet value.
enum class EffectKind
{
	kOff,
	kMixOnly,
	kGate,
	kBitReducer,
	kAutopan,
	kHipass,
	kPhaser,
	kTimeExpand
};

class LoopEngine
{
public:
	static constexpr std::int32_t kScopeRingSize = 16384;

	LoopEngine ();

	//---Life cycle (main thread, no block running)
	// The length of the buffers held, 0 without any.
	std::int32_t bufferSamples () const { return recordBuffer ? recordSize : 0; }
	// Prepares for the sample rate; takes `fresh` when it holds buffers, with the newest part of
	// what the buffers held so far.
	void prepare (double sampleRate, LoopBuffers&& fresh);
	void setSetupSampleRate (double sampleRate) { setupSampleRate = sampleRate; }
	void releaseBuffers ();

	//---Blocks
	// Runs the block; the points (in sample order) apply at their samples, the block running in
	// pieces split at them.
	void process (const EngineBlock& block, const ParameterPoint* pointsBegin, const ParameterPoint* pointsEnd)
	{
		// Bypassed, a block passes its input through and leaves the transport for the next one.
		if (bypass && pointsBegin == pointsEnd)
			passThrough (block);
		else if (block.transport && !ContextInRange::inRange (*block.transport))
			processRepaired (block, pointsBegin, pointsEnd);
		else if (pointsBegin == pointsEnd)
			processPiece (block); // the usual block: nothing to apply, nothing to split
		else
			processAtPoints (block, pointsBegin, pointsEnd);
	}
	// Applies the points at once, for a block without buses.
	void applyParameters (const ParameterPoint* pointsBegin, const ParameterPoint* pointsEnd);
	// Every channel of the output gets its input (channel 0 where the input has fewer).
	static void passThrough (const EngineBlock& block);
	void setParameter (std::int32_t id, double value);

	//---Settings, sequencers and display
	// A restore's way into the sequencers (the slots and selections take setParameter).
	StepTrack& stepTrack (std::int32_t loop, std::int32_t track) { return *sequencers[loop].getStepTrack (track); }
	void clearSequencer (std::int32_t loop);
	void refreshSequencerDisplay ();
	void captureState (StateImage& image) const;
	void fillSequencerRecord (LoopSequencerData& record) const;
	// Of the record, what moves without a setting changing or news for the display (the steps the
	// tracks are at), and the playing slot: a record filled at the last setting change stays current
	// with this alone.
	void fillSequencerSteps (LoopSequencerData& record) const;
	// The step each track is at: of all that captureState and fillSequencerRecord copy, the only
	// part that moves without a setting changing or news for the display.
	using TrackSteps = std::array<std::int32_t, kNumLoops * kNumSeqTracks>;
	TrackSteps trackSteps () const;
	void editStep (std::int32_t loop, std::int32_t track, std::int32_t step, double value);
	void setTrackSpeed (std::int32_t loop, std::int32_t track, double speed);
	void clearAutomation (bool allTracks);
	// Whether a setting changed or the display asked for an update since takeNews().
	bool hasNews () const
	{
		return settingsChanged || seqStepChanged.load (std::memory_order_relaxed) ||
		       seqDisplayDirty.load (std::memory_order_relaxed) || followPending.load (std::memory_order_relaxed);
	}
	DisplayNews takeNews ()
	{
		DisplayNews news;
		news.settings = settingsChanged;
		settingsChanged = false;
		news.stepTick = seqStepChanged.exchange (false, std::memory_order_acq_rel);
		news.refresh = seqDisplayDirty.exchange (false, std::memory_order_acq_rel);
		news.follow = followPending.exchange (false, std::memory_order_acq_rel);
		return news;
	}

	// Another thread: moves the oscilloscope bytes written since the last call into `bytes`
	// (room for kScopeRingSize); returns their count.
	std::int32_t drainScope (std::int8_t* bytes);

private:
	void takeBuffers (LoopBuffers&& fresh);

	//---Parameter application (also the state restore's way in)
	void applyParameterPoints (std::int32_t sample);
	void handleLoop (std::int32_t id, float value);
	void handleValue (std::int32_t id, double value);
	void handlePitch (std::int32_t id, float value);
	void handleParam (std::int32_t id, double value);
	void handleDryWet (std::int32_t id, double value);
	// A slot value that a sequencer track also drives: a real change takes the track's automation off.
	void setTrackValue (std::int32_t id, float Loop::*field, double value, std::int32_t track);
	void handleRecall (double value);
	void handleReverse (std::int32_t id, float value);
	void handleFxOn (std::int32_t id, float value);
	void handleFxType (std::int32_t id, double value);
	void handleFreePitch (std::int32_t id, double value);
	void handleSeqFollow (double value);
	void switchLoopOn (Loop& slot);
	void switchLoopOff (Loop& slot);
	// A manual change of a value that track `track` of the slot's sequencer automates.
	void overrideAutomation (const Loop& slot, std::int32_t track);

	//---Tempo sync and transport
	bool processVstTimeInfo (const EngineBlock& block);
	void hostSequencerPlay ();
	void hostSequencerStop ();
	void setPhase (double ppq);
	// The song position in samples on the musical grid, a whole number where it is one but for
	// the host's rounding.
	double songPositionSamples (double ppq) const;
	// The sample on the beat grid at that position.
	std::int64_t gridSample (double ppq) const;
	void setSyncValue (Loop* slot, double v);
	double getSyncValue (double v) const;
	void adjustLoopSize ();

	//---Audio processing loop
	// A block whose transport holds values outside the engine's range, run with them repaired.
	[[gnu::cold, gnu::noinline]] void processRepaired (const EngineBlock& block, const ParameterPoint* pointsBegin,
	                                                   const ParameterPoint* pointsEnd);
	void processAtPoints (const EngineBlock& block, const ParameterPoint* pointsBegin, const ParameterPoint* pointsEnd);
	[[gnu::noinline]] void processPiece (const EngineBlock& block);
	template <typename Sample>
	void processEngine (const EngineBlock& block);
	template <typename Sample>
	void processStopped (const EngineBlock& block);
	// ThroughSpan: a capture is being copied or may start in this block.
	template <typename Sample, bool ThroughSpan>
	void processPlaying (const EngineBlock& block);
	template <typename Sample>
	[[gnu::cold, gnu::noinline]] void processPlayingThroughSpan (const EngineBlock& block);
	// What a playing block works with, from its first sample to its last.
	template <typename Sample, bool ThroughSpan>
	struct PlayingBlock;
	// One sample with every check: a sample on which something may happen.
	template <typename Sample, bool ThroughSpan>
	void playSample (PlayingBlock<Sample, ThroughSpan>& run, std::int32_t j);
	// How many samples from j on surely pass without any of playSample's events.
	template <typename Sample, bool ThroughSpan>
	std::int32_t quietSamples (const PlayingBlock<Sample, ThroughSpan>& run, std::int32_t j);
	// Such a stretch of samples, each doing only what the stretch needs.
	template <typename Sample, bool ThroughSpan>
	void playStretch (PlayingBlock<Sample, ThroughSpan>& run, std::int32_t from, std::int32_t samples);
	template <typename Sample, bool ThroughSpan, bool Fading>
	void inputStretch (PlayingBlock<Sample, ThroughSpan>& run, std::int32_t from, std::int32_t samples);
	template <typename Sample, EffectKind Kind, bool Capturing, bool Fading>
	void loopStretch (PlayingBlock<Sample, false>& run, std::int32_t from, std::int32_t samples);
	// The rate the loop plays at on a sample that is not a bar's first.
	template <typename Sample, bool ThroughSpan>
	double loopRate (const PlayingBlock<Sample, ThroughSpan>& run);
	bool loopFading () const;
	void applyLoopFades (float& left, float& right, float inLeft, float inRight);
	// Applies the step values due at this sample, one per track; returns the sample at which the
	// next pending one is due.
	std::int32_t takeSequencerValues (std::int32_t sample, StepTrack* const (&tracks)[kNumSeqTracks]);
	// On every sample while the playing slot's LoopSize track is active: part of the loop, not a call.
	[[gnu::always_inline]] inline void applyLoopSizeAutomation ();
	void copyRecentInput (std::int32_t count);
	void fitLoopLengthToRing ();
	void copyLoop ();
	void copyLoop2 (double phase);
	void changeLoop ();
	void fadeFromLastOutput (Crossfader2& fade);
	StepSequencer& playingSequencer ();
	// Hands the ring's free room for up to `count` new bytes to `fill` (bytes, index of the first
	// in the block, length), in at most two runs.
	template <typename Fill>
	void fillScope (std::int32_t count, Fill fill);
	template <typename Sample>
	void writeScope (std::int32_t count, const Sample* left, const Sample* right);
	void writeScopeSilence (std::int32_t count);
	// A read position as an index that stays inside the loop buffer.
	std::int32_t bufferIndex (double position) const;

	//---Loop effects
	struct EffectContext
	{
		std::int64_t barLen;
		double panStep;
		double env;
		bool stereo;
	};
	double setAutopanRate (double x) const;
	// On every sample, whichever effect plays (TimeExpand's grains follow the loop): part of the
	// loop, not a call.
	[[gnu::always_inline]] inline void updateTimeExpand (EffectContext& block);
	// The grains over a stretch of `samples` whose effect is another one, the read position moving
	// by `step` per sample.
	void advanceTimeExpand (std::int32_t samples, double step, const EffectContext& block);
	static EffectKind effectKind (const Loop* slot, bool stereo);
	// At double speed every second position would be skipped and the hold never renewed.
	static double bitReducerRate (double rate) { return rate == 2.0 ? 1.99 : rate; }
	// The effect on one sample of the loop read at `position`.
	template <EffectKind Kind, typename Frames>
	[[gnu::always_inline]] inline void runEffect (float x, float& left, float& right, double position,
	                                              const EffectContext& block, const Frames& frames);
	void applyGate (float x, double position, float& left, float& right);
	// The effects that read the loop at other positions than the play position.
	template <typename Frames>
	void bitReduce (float x, double position, float& left, float& right, const Frames& frames);
	template <typename Frames>
	void timeExpand (float& left, float& right, const EffectContext& block, const Frames& frames);
	void autopan (float x, float& left, float& right, double panStep);
	void hipass (float x, float& left, float& right);
	// The pairs left[k], right[k] one after the other.
	void applyPhaser (float x, float* left, float* right, std::int32_t count);

	std::unique_ptr<StereoBuffer> recordBuffer;
	std::int32_t recordSize = 0;
	std::int32_t recordPos = 0;
	std::unique_ptr<StereoBuffer> loopBuffer;
	// Declared after the buffers, so that it has stopped before they are unmapped.
	PageWarmer bufferWarmer;
	CapturedSpan capturedSpan;
	double setupSampleRate = 44100.0;
	std::int32_t blockLength = 0;
	double playPos = 0;
	double playRate = 1.0;
	bool hostPlaying = false;
	bool cycleActive = false;
	double tempo = 120.0;
	double samplesPerBeat = 0;
	double projectTimeMusic = 0;
	double cycleStart = 0;
	double cycleEnd = 0;
	bool looping = false;
	bool changePending = false;
	bool stopPending = false;
	double loopLength = 22050;
	double playLength = 0;
	bool capturing = false;
	std::int32_t captureIndex = 0;
	Loop loops[kNumLoops];
	Loop* currentLoop = nullptr;
	bool adjustPending = true;
	bool playReverse = false;
	std::int32_t direction = 1;
	bool startPending = false;
	bool stopAtBeat = false;
	std::int32_t holdIndex = 0;
	double stretchCounter = 0;
	bool panSide = false;
	double panGain = 1.0;
	double panCounter = 0;
	double barSamplePos = 0;
	double stretchPos = 0;
	bool tempoChanged = false;
	bool bypass = false;
	std::int8_t scopeRing[kScopeRingSize] = {};
	std::atomic<std::int32_t> scopeWrite {0};
	std::atomic<std::int32_t> scopeRead {0};
	float lastOutLeft = 0;
	float lastOutRight = 0;
	bool fadeOnChange = false;
	double seqValues[kNumSeqTracks] = {0, 1, 0.5, 0.5};
	bool settingsChanged = true;
	std::atomic<bool> seqStepChanged {false};
	std::atomic<bool> seqDisplayDirty {false};
	std::int32_t seqLoopIndex = 0;
	float seqLoopSelect = 0;
	float seqParamSelect = 0;
	float tabSelect = 1.0f;
	float viewSize = 0;
	float scopeSpeed = 0;
	float buttonMode = 0;
	double programValue = 0;
	double seqFollow = 0;
	std::atomic<bool> followPending {false};
	std::int64_t lastProjectSample = 0;
	std::int32_t lastBlockSize = 0;
	const ParameterPoint* nextParameterPoint = nullptr;
	const ParameterPoint* parameterPointsEnd = nullptr;

	//---Crossfaders, one per kind of discontinuity, and the per-slot sequencers
	Crossfader2 loopOffFade;
	Crossfader2 captureFade;
	Crossfader2 wrapFade;
	Crossfader2 transportStopFade;
	Crossfader2 transportStartFade;
	Crossfader2 changeFade;
	StepSequencer sequencers[kNumLoops];

	//---Effect states
	Gate gate;
	Phaser phaser;
	CHighLifeFilter hipassLeft;
	CHighLifeFilter hipassRight;
	CParamSmooth cutoffSmoother {4.f, 44100.f};
	CParamSmooth resonanceSmoother {4.f, 44100.f};
	SequencedRate sequencedRate;
	SequencedLength sequencedLength;
};

} // namespace bw3
