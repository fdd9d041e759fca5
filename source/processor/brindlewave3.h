#pragma once
// The VST 3 shell around the loop engine: buses, parameters, state, messages to and from the
// controller, the hand-over between the main and the audio thread, and the life cycle.

#include "audioeffect.h"
#include "deferredparameters.h"
#include "engine/loopengine.h"
#include "handover.h"
#include "handover/spscqueue.h"
#include "handover/triplebuffer.h"
#include "parameterpoints.h"
#include "paramids.h"
#include "timer.h"

#include "pluginterfaces/vst/ivsthostapplication.h"

#include <atomic>
#include <deque>

namespace bw3 {

using Steinberg::char8;
using Steinberg::FUnknown;
using Steinberg::IBStream;
using Steinberg::int32;
using Steinberg::IPtr;
using Steinberg::ITimerCallback;
using Steinberg::TBool;
using Steinberg::Timer;
using Steinberg::tresult;
using Steinberg::uint32;
using Steinberg::uint64;
using Steinberg::Vst::AudioEffect;
using Steinberg::Vst::IAudioProcessor;
using Steinberg::Vst::IHostApplication;
using Steinberg::Vst::IMessage;
using Steinberg::Vst::IParameterChanges;
using Steinberg::Vst::ProcessData;
using Steinberg::Vst::ProcessSetup;
using Steinberg::Vst::SpeakerArrangement;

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

private:
	void addStereoBuses ();

	//---Parameters: the host's queues as plain points for the engine, or deferred while the main
	// thread holds it
	void collectParameterChanges (ProcessData& data);
	void deferParameterChanges (IParameterChanges* changes);

	LoopEngine engine;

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
	void applyCommand (const StateRestore& restore);
	void applyCommand (const StepEdit& edit);
	void applyCommand (const SpeedEdit& edit);
	void applyCommand (const ClearRequest& request);
	bool snapshotDue ();
	void publishSnapshot ();

	IPtr<Timer> timer;
	// Asked for a message on every timer tick: looked up once, at initialisation.
	IPtr<IHostApplication> hostApplication;
	LoopSequencerData sequencerData;
	std::int8_t scopeBytes[LoopEngine::kScopeRingSize] = {};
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
	LoopEngine::TrackSteps publishedSteps {};
	// Counts the publishes that found settings or sequencer contents changed; the first one does.
	uint64 contentsChanges = 0;
	bool bypassedAtPublish = false;
	DisplayRequests displayRequestsMade;
	ParameterPoints parameterPoints;
};

} // namespace bw3
