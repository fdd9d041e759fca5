#pragma once
// The audio processor: owns the loop engine, its buffers, slots and the data sent to the editor.

#include "audioeffect.h"
#include "capturedspan.h"
#include "dsp/chighlifefilter.h"
#include "dsp/cparamsmooth.h"
#include "dsp/crossfader2.h"
#include "deferredparameters.h"
#include "effects.h"
#include "handover.h"
#include "loop.h"
#include "parameterpoints.h"
#include "paramids.h"
#include "sequencer/stepsequencer.h"
#include "spscqueue.h"
#include "timer.h"
#include "triplebuffer.h"

#include <atomic>
#include <deque>
#include <memory>

namespace Steinberg {
namespace Vst {

class Brindlewave3
: public AudioEffect
, public ITimerCallback
{
public:
	Brindlewave3 ();
	~Brindlewave3 () override;

	static FUnknown* createInstance (void*) { return static_cast<IAudioProcessor*> (new Brindlewave3); }

	//---ComponentBase / IPluginBase
	tresult receiveText (const char8* text) SMTG_OVERRIDE;
	tresult PLUGIN_API initialize (FUnknown* context) SMTG_OVERRIDE;
	tresult PLUGIN_API terminate () SMTG_OVERRIDE;

	//---IComponent
	tresult PLUGIN_API setActive (TBool state) SMTG_OVERRIDE;

	//---IAudioProcessor
	tresult PLUGIN_API setBusArrangements (SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
	                                       int32 numOuts) SMTG_OVERRIDE;
	tresult PLUGIN_API canProcessSampleSize (int32 symbolicSampleSize) SMTG_OVERRIDE;
	tresult PLUGIN_API setupProcessing (ProcessSetup& newSetup) SMTG_OVERRIDE;
	tresult PLUGIN_API process (ProcessData& data) SMTG_OVERRIDE;
	uint32 PLUGIN_API getProcessContextRequirements () SMTG_OVERRIDE;

	static constexpr int32 kBufferSamples = 8388608;
	static constexpr int32 kScopeRingSize = 16384;

private:
	void addStereoBuses ();

	//---Parameter application (also the state restore's way in)
	// Takes the block's points in sample order; the block then runs in pieces split at them.
	void collectParameterChanges (ProcessData& data);
	// Applies the points due at or before `sample` that were not applied yet.
	void applyParameterPoints (int32 sample);
	void processAtParameterPoints (ProcessData& data);
	void setParameter (int32 id, double value);
	void handleLoop (int32 id, float value);
	void handleValue (int32 id, double value);
	void handlePitch (int32 id, float value);
	void handleParam (int32 id, double value);
	void handleDryWet (int32 id, double value);
	void handleRecall (double value);
	void handleReverse (int32 id, float value);
	void handleFxOn (int32 id, float value);
	void handleFxType (int32 id, double value);
	void handleFreePitch (int32 id, double value);
	void handleSeqFollow (double value);
	void switchLoopOn (Loop& slot);
	void switchLoopOff (Loop& slot);
	// A manual change of a value that track `track` of the slot's sequencer automates.
	void overrideAutomation (const Loop& slot, int32 track);

	//---Tempo sync and transport
	bool processVstTimeInfo (ProcessData& data);
	void hostSequencerPlay ();
	void hostSequencerStop ();
	void setPhase (double ppq);
	// The song position in samples on the musical grid, a whole number where it is one but for
	// the host's rounding.
	double songPositionSamples (double ppq) const;
	// The sample on the beat grid at that position.
	int64 gridSample (double ppq) const;
	void setSyncValue (Loop* slot, double v);
	double getSyncValue (double v) const;
	void adjustLoopSize ();

	//---Audio processing loop
	void processPiece (ProcessData& data);
	template <typename Sample>
	void processEngine (ProcessData& data);
	template <typename Sample>
	void processStopped (ProcessData& data);
	// ThroughSpan: a capture is being copied or may start in this block.
	template <typename Sample, bool ThroughSpan>
	void processPlaying (ProcessData& data);
	template <typename Sample>
	[[gnu::cold, gnu::noinline]] void processPlayingThroughSpan (ProcessData& data);
	// Applies the step values due at this sample, one per track; returns the sample at which the
	// next pending one is due.
	int32 takeSequencerValues (int32 sample, StepTrack* const (&tracks)[kNumSeqTracks]);
	// On every sample while the playing slot's LoopSize track is active: part of the loop, not a call.
	[[gnu::always_inline]] inline void applyLoopSizeAutomation ();
	void copyRecentInput (int32 count);
	void fitLoopLengthToRing ();
	void copyLoop ();
	void copyLoop2 (double phase);
	void changeLoop ();
	void fadeFromLastOutput (Crossfader2& fade);
	StepSequencer& playingSequencer ();
	template <typename ByteAt>
	void writeScope (int32 count, ByteAt byteAt);
	void writeScopeSilence (int32 count);
	static int32 loopIndexOf (int32 value);
	// A read position as an index that stays inside the loop buffer.
	static int32 bufferIndex (double position);

	//---Loop effects
	struct EffectContext
	{
		int64 barLen;
		double panStep;
		double env;
		bool stereo;
	};
	double setAutopanRate (double x) const;
	void updateTimeExpand (EffectContext& block);
	static bool readsLoopFrames (int32 type);
	// The effects that read the loop at other positions than the play position.
	template <typename Frames>
	void runLoopReadingEffect (int32 type, float x, float& left, float& right, double& r, const EffectContext& block,
	                           const Frames& frames);
	// The others; kept out of the template so that their code exists once, the phaser's inlined.
	void runEffect (int32 type, float x, float& left, float& right, const EffectContext& block);
	void autopan (float x, float& left, float& right, double panStep);
	void hipass (float x, float& left, float& right);

	std::unique_ptr<StereoBuffer> recordBuffer;
	int32 recordSize = 0;
	int32 recordPos = 0;
	std::unique_ptr<StereoBuffer> loopBuffer;
	CapturedSpan capturedSpan;
	int32 blockLength = 0;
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
	int32 captureIndex = 0;
	Loop loops[kNumLoops];
	Loop* currentLoop = nullptr;
	bool adjustPending = true;
	bool playReverse = false;
	int32 direction = 1;
	bool startPending = false;
	bool stopAtBeat = false;
	int32 holdIndex = 0;
	double stretchCounter = 0;
	bool panSide = false;
	double panGain = 1.0;
	double panCounter = 0;
	double barSamplePos = 0;
	double stretchPos = 0;
	bool tempoChanged = false;
	bool bypass = false;
	int8 scopeRing[kScopeRingSize] = {};
	std::atomic<int32> scopeWrite {0};
	std::atomic<int32> scopeRead {0};
	float lastOutLeft = 0;
	float lastOutRight = 0;
	bool fadeOnChange = false;
	double seqValues[kNumSeqTracks] = {0, 1, 0.5, 0.5};
	std::atomic<bool> seqStepChanged {false};
	std::atomic<bool> seqDisplayDirty {false};
	int32 seqLoopIndex = 0;
	float seqLoopSelect = 0;
	float seqParamSelect = 0;
	float tabSelect = 1.0f;
	float viewSize = 0;
	float scopeSpeed = 0;
	float buttonMode = 0;
	double programValue = 0;
	double seqFollow = 0;
	std::atomic<bool> followPending {false};
	int64 lastProjectSample = 0;
	int32 lastBlockSize = 0;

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

	// State, messages and the hand-over from the main thread
public:
	tresult PLUGIN_API notify (IMessage* message) SMTG_OVERRIDE;
	tresult PLUGIN_API setState (IBStream* state) SMTG_OVERRIDE;
	tresult PLUGIN_API getState (IBStream* state) SMTG_OVERRIDE;
	tresult PLUGIN_API setProcessing (TBool state) SMTG_OVERRIDE;
	void onTimer (Timer* timer) override;

	static constexpr uint32 kTimerIntervalMs = 10;
	static constexpr size_t kMaxPendingCommands = 64;

private:
	class RestoreApplier;
	// Lives for one process() call: applies what the main thread handed over before the block and
	// publishes the engine's settings after it when they changed or the display is due.
	class AudioBlockScope
	{
	public:
		AudioBlockScope (Brindlewave3& owner, int32 blockSamples);
		~AudioBlockScope ();
		AudioBlockScope (const AudioBlockScope&) = delete;
		AudioBlockScope& operator= (const AudioBlockScope&) = delete;

		// False while the main thread holds the engine: the block must then not touch it.
		bool ownsEngine () const { return owns; }

	private:
		Brindlewave3& processor;
		const bool owns;
		const int32 samples;
	};
	// Holds the engine for a life-cycle call on the main thread, waiting for a running block to end.
	class MainThreadEngineHold
	{
	public:
		explicit MainThreadEngineHold (Brindlewave3& owner);
		~MainThreadEngineHold ();
		MainThreadEngineHold (const MainThreadEngineHold&) = delete;
		MainThreadEngineHold& operator= (const MainThreadEngineHold&) = delete;

	private:
		Brindlewave3& processor;
	};
	enum class RestoreOutcome
	{
		kComplete,
		kPartial,
		kRefused
	};

	// Life cycle (constructor, destructor, setActive)
	void startMainThreadHandOver ();
	void stopMainThreadHandOver ();
	// Prepares the engine for the sample rate and makes sure the buffers exist; false when they
	// cannot be had.
	bool prepareForActivation ();
	void onActiveChanged (bool active);
	void setAudioMayRun (bool mayRun);

	// Main thread
	RestoreOutcome restoreState (IBStream& state);
	void handOver (const MainThreadCommand& command);
	void deliverWaitingCommands ();
	void applyPendingWhenIdle ();
	const EngineSnapshot& latestSnapshot ();
	const StateImage& currentSettings ();
	const DisplayRequests& currentDisplayRequests ();
	tresult receiveStepValue (const StepMessage& message);
	tresult receiveSpeed (const StepMessage& message);
	tresult receivePreset (const void* data, uint32 size);
	void updateOscilloscope ();
	void updateStepSequencerDisplay (int32 mode);
	void copyStepSequencerData (int32 mode);
	void sendBinary (const char* attribute, const void* data, uint32 size);

	// Whoever runs the engine: the audio thread, or the main thread while no block can run
	void applyMainThreadCommands ();
	void applyDeferredParameters ();
	void deferParameterChanges (IParameterChanges* changes);
	void applyCommand (const StateRestore& restore);
	void applyCommand (const StepEdit& edit);
	void applyCommand (const SpeedEdit& edit);
	void applyCommand (const ClearRequest& request);
	void applyRestore (const StateRestore& restore);
	void clearAllAutomation ();
	void clearCurrentAutomation ();
	void afterClear ();
	bool snapshotDue () const;
	void publishSnapshot ();
	void captureState (StateImage& image) const;
	void fillSequencerRecord (LoopSequencerData& record) const;

	IPtr<Timer> timer;
	LoopSequencerData sequencerData;
	int8 scopeBytes[kScopeRingSize] = {};
	SpscQueue<MainThreadCommand, kMaxPendingCommands> mainThreadCommands;
	DeferredParameters deferredParameters;
	TripleBuffer<EngineSnapshot> snapshots;
	// Taken by whoever applies commands and publishes; a block holds it for its whole length.
	std::atomic<bool> engineBusy {false};
	std::atomic<bool> componentActive {false};
	std::atomic<bool> audioMayRun {false};
	// Main thread only
	// Commands accepted while the queue was full (the host is not calling process); they follow
	// the queued ones as room frees up, in order.
	std::deque<MainThreadCommand> waitingCommands;
	uint64 commandsHandedOver = 0;
	StateImage pendingSettings;
	DisplayRequests displayRequestsSeen;
	bool followWanted = false;
	// Engine owner only
	uint64 commandsApplied = 0;
	bool settingsChanged = true;
	int32 samplesSincePublish = 0;
	DisplayRequests displayRequestsMade;
	ParameterPoints parameterPoints;
	const ParameterPoints::Point* nextParameterPoint = nullptr;
};

} // namespace Vst
} // namespace Steinberg
