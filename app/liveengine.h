#pragma once
// The real-time half of the application: one call per audio period that hands the period to the
// plug-in. Everything it needs is allocated before it runs; the main thread talks to it only
// through fixed-size lock-free queues and atomics.

#include "app/linksync.h"
#include "app/midiclock.h"
#include "app/midimap.h"

#include "host/parameterchanges.h"
#include "host/plugininstance.h"
#include "host/transport.h"
#include "handover/spscqueue.h"

#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace bw3live {

struct MidiEvent
{
	std::uint32_t offset = 0;
	std::uint8_t status = 0;
	std::uint8_t data1 = 0;
	std::uint8_t data2 = 0;
};

// One audio period, as the audio driver hands it over.
struct Block
{
	const float* const* inputs = nullptr; // two channels
	float* const* outputs = nullptr;      // two channels
	std::int32_t frames = 0;
	// The musical position of a timebase master; nullptr: the engine's own clock runs.
	const Steinberg::Vst::ProcessContext* externalContext = nullptr;
	const MidiEvent* midi = nullptr;
	std::int32_t midiCount = 0;
	// When the period's first frame is heard, on Link's clock (microseconds).
	std::int64_t outputMicros = 0;
	// The external position is this client's own, as the JACK timebase master.
	bool ownTimebase = false;
};

// What the audio thread reports back to the main thread.
struct Notice
{
	enum class Kind : std::uint8_t
	{
		kParameter,    // the processor (or a mapped controller) changed parameter `id` to `value`
		kController,   // a MIDI controller moved: `channel`, `controller`, `value` 0-127
		kStart,        // MIDI start: play from the beginning
		kContinue,     // MIDI continue: play from where it stopped
		kStop,         // MIDI stop
		kSongPosition, // MIDI song position pointer: `value` in quarter notes
		kOwnClock,     // the timebase master went away; the own clock goes on at tempo `value`
	};
	Kind kind = Kind::kParameter;
	std::uint32_t id = 0;
	double value = 0.0;
	std::uint8_t channel = 0;
	std::uint8_t controller = 0;
};

// What the audio thread last played, for the status line and the tests.
struct TransportStatus
{
	bool playing = false;
	bool followingTimebaseMaster = false;
	double tempo = 0.0;
	double positionBeats = 0.0;
	std::int64_t positionSamples = 0;
};

// Sees each period that the plug-in processed, on the audio thread: the audio, the context it
// played and the parameter changes it was given. Never allocates, locks or blocks.
class BlockTap
{
public:
	virtual ~BlockTap () = default;
	virtual void tap (const Block& block, const Steinberg::Vst::ProcessContext& context,
	                  bw3host::ParameterChanges& applied) = 0;
};

class LiveEngine
{
public:
	static constexpr std::int32_t kChannels = 2;
	static constexpr size_t kQueueCapacity = 1024;

	LiveEngine (bw3host::PluginInstance& instance, const MidiMap& midiMap);
	~LiveEngine ();
	LiveEngine (const LiveEngine&) = delete;
	LiveEngine& operator= (const LiveEngine&) = delete;

	// Main thread. Sets the plug-in up for a sample rate and a largest period (deactivating it
	// first when it runs), with the audio thread kept out meanwhile.
	bool configure (double sampleRate, std::int32_t maxFrames, std::string& error);
	// Deactivates the plug-in, the audio thread kept out; process() then gives silence.
	void shutDown ();
	double sampleRate () const { return sampleRate_; }
	std::int32_t maxFrames () const { return maxFrames_; }

	// Main thread → audio thread. False when the queue is full. An edit takes effect `offset`
	// samples into the next period.
	bool postEdit (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value, std::int32_t offset = 0);
	bool postPlay (bool playing);
	bool postTempo (double beatsPerMinute);
	bool postLocate (double beats);
	// Before the first period only: the own clock's starting tempo.
	void setInitialTempo (double beatsPerMinute) { clock_.setTempo (beatsPerMinute); }

	// Waits (a few periods at most) until the audio thread has finished the periods that applied
	// every command posted before the call, so that the plug-in's state includes them; false when
	// it did not run meanwhile.
	bool waitForCommands (std::chrono::milliseconds timeout);
	// Waits until the plug-in has played a period, so that the status tells what the audio thread
	// sees; false when none came in time.
	bool waitForFirstPeriod (std::chrono::milliseconds timeout) const;

	// Audio thread → main thread: hands every waiting notice to `use`.
	void takeNotices (const std::function<void (const Notice&)>& use);
	TransportStatus transportStatus () const;
	// The Link session (main thread: enable, tempo, play; the audio thread follows or leads it).
	LinkSync& link () { return link_; }
	// Main thread: MIDI clock on the MIDI input sets the own clock's tempo (not a timebase master's).
	void setMidiClockIn (bool on) { midiClockIn_.store (on); }
	bool midiClockIn () const { return midiClockIn_.load (); }
	// The beat of the last period and when it was heard.
	BeatAtTime lastBeat () const { return lastBeat_.read (); }
	// Audio thread, after process(): the MIDI clock output of that period.
	const ClockMessage* clockOutput (size_t& count) const
	{
		count = clockCount_;
		return clockMessages_;
	}
	// Periods that had to be silent because the plug-in was not set up for them.
	std::int64_t silentPeriods () const { return silentPeriods_.load (std::memory_order_relaxed); }

	// Audio thread. Never allocates, locks or blocks.
	void process (const Block& block);

	// Called around the plug-in's process on the audio thread (true before, false after); for
	// tests that count what the audio thread does.
	using ProcessObserver = void (*) (bool entering);
	void setProcessObserver (ProcessObserver observer) { observer_ = observer; }
	// Before the audio thread runs: who sees the processed periods (nullptr: nobody).
	void setBlockTap (BlockTap* tap) { tap_ = tap; }

private:
	struct Command
	{
		enum class Kind : std::uint8_t
		{
			kEdit,
			kPlay,
			kStop,
			kTempo,
			kLocate,
		};
		Kind kind = Kind::kEdit;
		Steinberg::Vst::ParamID id = 0;
		double value = 0.0;
		std::int32_t offset = 0;
	};

	void holdAudioThread ();
	bool post (const Command& command);
	void applyCommands ();
	void applyMidi (const MidiEvent& event);
	void reportOutputChanges ();
	void publishStatus (const Steinberg::Vst::ProcessContext& context, bool external);
	void runOwnClock (const Block& block);
	void shareClock (const Block& block, const Steinberg::Vst::ProcessContext& context, bool external);
	void continueAfterTimebaseMaster ();
	void silence (const Block& block);

	bw3host::PluginInstance& instance_;
	const MidiMap& midiMap_;
	Steinberg::Vst::IAudioProcessor* processor_;
	double sampleRate_ = 0.0;
	std::int32_t maxFrames_ = 0;

	// The audio thread enters only while the plug-in is set up; the main thread waits until it has
	// left before it changes the set-up.
	std::atomic<bool> enabled_ {false};
	std::atomic<bool> inside_ {false};

	bw3host::Transport clock_;
	bw3host::ParameterChanges inputChanges_;
	bw3host::ParameterChanges outputChanges_;
	bw3::SpscQueue<Command, kQueueCapacity> commands_;
	bw3::SpscQueue<Notice, kQueueCapacity> notices_;
	ProcessObserver observer_ = nullptr;
	BlockTap* tap_ = nullptr;
	// Audio thread: the timebase master's last period, for the own clock to go on from.
	Steinberg::Vst::ProcessContext lastExternal_ {};
	std::int32_t lastExternalFrames_ = 0;
	bool followedExternal_ = false;

	LinkSync link_;
	std::atomic<bool> midiClockIn_ {false};
	MidiClockTempo midiTempo_;    // audio thread
	std::int64_t framesSeen_ = 0; // audio thread: the time line of MIDI clock pulses
	MidiClockPulses clockOut_;    // audio thread
	const ClockMessage* clockMessages_ = nullptr;
	size_t clockCount_ = 0;
	PublishedBeat lastBeat_;

	std::atomic<bool> statusPlaying_ {false};
	std::atomic<bool> statusExternal_ {false};
	std::atomic<double> statusTempo_ {0.0};
	std::atomic<double> statusBeats_ {0.0};
	std::atomic<std::int64_t> statusSamples_ {0};
	std::atomic<std::int64_t> silentPeriods_ {0};
	std::atomic<std::int64_t> periodsPlayed_ {0};
	std::uint64_t commandsPosted_ = 0; // main thread
	std::uint64_t commandsTaken_ = 0;  // audio thread
	// The commands the plug-in has processed: published at the end of each period.
	std::atomic<std::uint64_t> commandsApplied_ {0};
};

} // namespace bw3live
