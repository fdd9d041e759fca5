/*
 * Runs the plug-in one audio period at a time on the audio thread and sets it up or takes it down
 * from the main thread. The main thread posts commands into one queue and counts them; process()
 * drains them into parameter edits and the own clock, turns the period's MIDI into edits and
 * notices, plays either the timebase master's context or the own clock's, then publishes status,
 * MIDI clock output and how many commands it applied. configure() and shutDown() first keep the
 * audio thread out through the enabled_/inside_ handshake, so the set-up does not change while
 * process() is inside. Notices travel back through a second queue that takeNotices() drains.
 */
#include "app/liveengine.h"

#include "app/numbers.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace bw3live {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace bw3;

namespace {
// Status high nibbles; applyMidi masks off the low nibble, which carries the channel.
constexpr std::uint8_t kControlChange = 0xb0;
constexpr std::uint8_t kProgramChange = 0xc0;
} // namespace

LiveEngine::LiveEngine (bw3host::PluginInstance& instance, const MidiMap& midiMap)
: instance_ (instance)
, midiMap_ (midiMap)
, processor_ (instance.processor ())
{}

LiveEngine::~LiveEngine () { shutDown (); }

// Returns only once process() has left; any period that starts later sees enabled_ down and plays
// silence.
void LiveEngine::holdAudioThread ()
{
	// Sequentially consistent on both sides: either the audio thread sees the flag down, or this
	// thread sees it inside and waits for it to leave.
	enabled_.store (false);
	while (inside_.load ())
		std::this_thread::sleep_for (std::chrono::microseconds (100));
}

bool LiveEngine::configure (double sampleRate, std::int32_t maxFrames, std::string& error)
{
	// Processing and activation are undone before setupProcessing, which a VST3 plug-in accepts
	// only while inactive.
	holdAudioThread ();
	if (instance_.isProcessing ())
		instance_.setProcessing (false);
	if (instance_.isActive ())
		instance_.setActive (false);
	bw3host::ProcessingSetup setup;
	setup.sampleRate = sampleRate;
	setup.maxBlockSize = maxFrames;
	// setActive is tried only when setupProcessing succeeded. On failure enabled_ stays down, so
	// process() plays silence. A rate of 44100.9 reads "44100 Hz" through the cast to long.
	if (instance_.setupProcessing (setup) != kResultOk || instance_.setActive (true) != kResultOk)
	{
		error = "the plug-in refused " + std::to_string (static_cast<long> (sampleRate)) + " Hz with periods of " +
		        std::to_string (maxFrames) + " frames";
		return false;
	}
	// Here the plug-in stays active but not processing, and enabled_ stays down.
	if (instance_.channelCount (kInput) > kChannels || instance_.channelCount (kOutput) > kChannels)
	{
		error = "the plug-in wants more than two channels";
		return false;
	}
	instance_.setProcessing (true);
	sampleRate_ = sampleRate;
	maxFrames_ = maxFrames;
	clock_.setSampleRate (sampleRate);
	// Stored last: a period that sees enabled_ up also sees the new rate, period size and clock
	// rate.
	enabled_.store (true);
	return true;
}

// Also run by the destructor; a second call finds nothing active to undo.
void LiveEngine::shutDown ()
{
	holdAudioThread ();
	if (instance_.isProcessing ())
		instance_.setProcessing (false);
	if (instance_.isActive ())
		instance_.setActive (false);
}

bool LiveEngine::post (const Command& command)
{
	// Only accepted commands are counted, so waitForCommands never waits for a dropped one.
	if (!commands_.push (command))
		return false;
	++commandsPosted_;
	return true;
}

bool LiveEngine::postEdit (ParamID id, ParamValue value, std::int32_t offset)
{
	return post ({Command::Kind::kEdit, id, value, offset});
}

bool LiveEngine::postPlay (bool playing)
{
	return post ({playing ? Command::Kind::kPlay : Command::Kind::kStop, 0, 0.0});
}

bool LiveEngine::postTempo (double beatsPerMinute) { return post ({Command::Kind::kTempo, 0, beatsPerMinute}); }

bool LiveEngine::postLocate (double beats) { return post ({Command::Kind::kLocate, 0, beats}); }

namespace {
// Polls every millisecond. The condition is checked before the deadline, so one already true
// passes even with a zero timeout.
template <typename Condition>
bool waitUntil (std::chrono::milliseconds timeout, Condition condition)
{
	const auto end = std::chrono::steady_clock::now () + timeout;
	while (!condition ())
	{
		if (std::chrono::steady_clock::now () > end)
			return false;
		std::this_thread::sleep_for (std::chrono::milliseconds (1));
	}
	return true;
}
} // namespace

bool LiveEngine::waitForCommands (std::chrono::milliseconds timeout)
{
	// The acquire pairs with the release store at the end of process(), which happens only after
	// the processor has run with the commands.
	return waitUntil (timeout, [this] { return commandsApplied_.load (std::memory_order_acquire) >= commandsPosted_; });
}

bool LiveEngine::waitForFirstPeriod (std::chrono::milliseconds timeout) const
{
	// Silent periods return before publishStatus, so they do not count here.
	return waitUntil (timeout, [this] { return periodsPlayed_.load () > 0; });
}

void LiveEngine::takeNotices (const std::function<void (const Notice&)>& use)
{
	while (notices_.consume (use))
	{}
}

TransportStatus LiveEngine::transportStatus () const
{
	// Each field is loaded on its own, so one status can mix values of two adjacent periods.
	TransportStatus status;
	status.playing = statusPlaying_.load ();
	status.followingTimebaseMaster = statusExternal_.load ();
	status.tempo = statusTempo_.load ();
	status.positionBeats = statusBeats_.load ();
	status.positionSamples = statusSamples_.load ();
	return status;
}

void LiveEngine::silence (const Block& block)
{
	for (std::int32_t channel = 0; channel < kChannels; ++channel)
		std::fill (block.outputs[channel], block.outputs[channel] + block.frames, 0.f);
}

void LiveEngine::process (const Block& block)
{
	// Raised before enabled_ is read: the other half of the handshake in holdAudioThread.
	inside_.store (true);
	// A period longer than the configured largest one is never handed to the plug-in.
	if (!enabled_.load () || block.frames > maxFrames_)
	{
		inside_.store (false);
		silence (block);
		// No MIDI clock goes out for a silent period.
		clockCount_ = 0;
		silentPeriods_.fetch_add (1, std::memory_order_relaxed);
		return;
	}
	if (observer_)
		observer_ (true);

	applyCommands ();
	for (std::int32_t i = 0; i < block.midiCount; ++i)
		applyMidi (block.midi[i]);

	AudioBusBuffers input {};
	input.numChannels = kChannels;
	// The casts only fit AudioBusBuffers' non-const pointer type.
	input.channelBuffers32 = const_cast<Sample32**> (block.inputs);
	AudioBusBuffers output {};
	output.numChannels = kChannels;
	output.channelBuffers32 = const_cast<Sample32**> (block.outputs);

	const bool external = block.externalContext != nullptr;
	// The first own-clock period after a master's: the own clock is moved to where the master left
	// off before it runs.
	if (followedExternal_ && !external)
		continueAfterTimebaseMaster ();
	if (!external)
		runOwnClock (block);
	// A copy, so the tap, the status and Link all see the context the plug-in was given.
	ProcessContext context = external ? *block.externalContext : clock_.context ();
	ProcessData data;
	data.processMode = kRealtime;
	data.symbolicSampleSize = kSample32;
	data.numSamples = block.frames;
	data.numInputs = 1;
	data.numOutputs = 1;
	data.inputs = &input;
	data.outputs = &output;
	data.inputParameterChanges = &inputChanges_;
	data.outputParameterChanges = &outputChanges_;
	data.processContext = &context;

	// Output changes are cleared before the call; input changes only after the tap has seen what
	// was applied.
	outputChanges_.clear ();
	processor_->process (data);
	if (tap_)
		tap_->tap (block, context, inputChanges_);
	inputChanges_.clear ();
	if (external)
	{
		lastExternal_ = context;
		lastExternalFrames_ = block.frames;
	}
	else
		clock_.advance (block.frames);
	followedExternal_ = external;
	framesSeen_ += block.frames;
	reportOutputChanges ();
	publishStatus (context, external);
	shareClock (block, context, external);
	lastBeat_.publish (
	    {block.outputMicros, context.projectTimeMusic, context.tempo, (context.state & ProcessContext::kPlaying) != 0});

	if (observer_)
		observer_ (false);
	// Published before inside_ drops; counts commands taken in this period, whose edits the
	// plug-in has now processed.
	commandsApplied_.store (commandsTaken_, std::memory_order_release);
	inside_.store (false);
}

void LiveEngine::applyCommands ()
{
	while (commands_.consume ([this] (const Command& command) {
		switch (command.kind)
		{
			case Command::Kind::kEdit: inputChanges_.add (command.id, command.offset, command.value); break;
			case Command::Kind::kPlay: clock_.setPlaying (true); break;
			case Command::Kind::kStop: clock_.setPlaying (false); break;
			case Command::Kind::kTempo: clock_.setTempo (command.value); break;
			case Command::Kind::kLocate: clock_.locate (command.value); break;
		}
		// Counts every command taken, of any kind, to match commandsPosted_.
		++commandsTaken_;
	}))
	{}
}

void LiveEngine::applyMidi (const MidiEvent& event)
{
	// For 0xB3: kind 0xB0, channel 3. System messages such as MIDI clock are compared by their
	// whole status byte below.
	const auto kind = static_cast<std::uint8_t> (event.status & 0xf0);
	const auto channel = static_cast<std::uint8_t> (event.status & 0x0f);
	const auto offset = static_cast<int32> (event.offset);
	if (kind == kControlChange)
	{
		// Sent for every controller, mapped or not.
		notices_.push ({Notice::Kind::kController, 0, static_cast<double> (event.data2), channel, event.data1});
		const std::int64_t id = midiMap_.parameterFor (channel, event.data1);
		if (id == MidiMap::kNone)
			return;
		// 0-127 scaled to 0-1: 64 gives about 0.504.
		const double value = event.data2 / 127.0;
		inputChanges_.add (static_cast<ParamID> (id), offset, value);
		notices_.push ({Notice::Kind::kParameter, static_cast<std::uint32_t> (id), value, channel, event.data1});
	}
	else if (kind == kProgramChange)
	{
		const std::int64_t id = midiMap_.programParameter ();
		const std::int32_t steps = midiMap_.programSteps ();
		// Programs 0 to steps map to 0 to 1; with 4 steps, program 2 gives 0.5 and program 5 is
		// ignored.
		if (id == MidiMap::kNone || steps <= 0 || event.data1 > steps)
			return;
		const double value = static_cast<double> (event.data1) / steps;
		inputChanges_.add (static_cast<ParamID> (id), offset, value);
		notices_.push ({Notice::Kind::kParameter, static_cast<std::uint32_t> (id), value, channel, 0});
	}
	else if (event.status == kMidiClock)
		midiTempo_.pulse (static_cast<double> (framesSeen_ + offset) / sampleRate_);
	else if (event.status == kMidiStart)
		notices_.push ({Notice::Kind::kStart, 0, 0.0, 0, 0});
	else if (event.status == kMidiContinue)
		notices_.push ({Notice::Kind::kContinue, 0, 0.0, 0, 0});
	else if (event.status == kMidiStop)
		notices_.push ({Notice::Kind::kStop, 0, 0.0, 0, 0});
	else if (event.status == kSongPositionPointer)
	{
		// Fourteen bits of sixteenth notes since the start, least significant seven first.
		const int sixteenths = (event.data1 & 0x7f) | ((event.data2 & 0x7f) << 7);
		// Sixteenths divided by four give quarter notes: data1 0x10, data2 0x01 make 144
		// sixteenths, 36.0 quarter notes.
		notices_.push ({Notice::Kind::kSongPosition, 0, sixteenths / 4.0, 0, 0});
	}
}

// With MIDI clock chosen but its tempo not yet known, the own clock keeps its tempo.
void LiveEngine::runOwnClock (const Block& block)
{
	// Without a timebase master the own clock runs at the tempo of the MIDI clock when chosen, else
	// with the Link session when on.
	if (!midiClockIn_.load (std::memory_order_relaxed))
		link_.lead (clock_, block.outputMicros);
	else if (midiTempo_.known ())
		clock_.setTempo (std::clamp (midiTempo_.tempo (), kMinTempo, kMaxTempo));
}

void LiveEngine::shareClock (const Block& block, const ProcessContext& context, bool external)
{
	const bool followsMidi = !external && midiClockIn_.load (std::memory_order_relaxed);
	if (external || followsMidi)
		link_.follow (context, block.outputMicros);
	// Clock goes out whenever this application keeps time: its own clock, Link, or as the JACK
	// timebase master; following someone else's clock it would only echo it.
	if (external ? block.ownTimebase : !followsMidi)
	{
		const bool playing = (context.state & ProcessContext::kPlaying) != 0;
		clockMessages_ = clockOut_.period (
		    {context.projectTimeMusic, context.tempo, playing, block.frames, sampleRate_}, clockCount_);
		return;
	}
	// When this period sends no clock, the pulse generator starts over and clockOutput reports
	// none.
	clockOut_.reset ();
	clockCount_ = 0;
}

void LiveEngine::continueAfterTimebaseMaster ()
{
	// The own clock goes on where the master's last period ended, at its tempo and play state,
	// instead of jumping back to where it stood when the master came.
	const bool playing = (lastExternal_.state & ProcessContext::kPlaying) != 0;
	// A master that gave no tempo leaves the own clock at 120 beats per minute.
	const double tempo = lastExternal_.tempo > 0.0 ? lastExternal_.tempo : 120.0;
	// The master's context is the start of its last period, so that period's length is added: 512
	// frames at 120 bpm and 48000 Hz add about 0.0213 beats.
	const double advance = playing ? lastExternalFrames_ * tempo / (60.0 * sampleRate_) : 0.0;
	clock_.setTempo (tempo);
	clock_.locate (lastExternal_.projectTimeMusic + advance);
	clock_.setPlaying (playing);
	notices_.push ({Notice::Kind::kOwnClock, 0, tempo, 0, 0});
}

void LiveEngine::reportOutputChanges ()
{
	// The controller shows what the processor reports: the last value of each changed parameter.
	outputChanges_.forEachLastValue ([this] (ParamID id, ParamValue value) {
		notices_.push ({Notice::Kind::kParameter, id, value, 0, 0});
	});
}

void LiveEngine::publishStatus (const ProcessContext& context, bool external)
{
	statusPlaying_.store ((context.state & ProcessContext::kPlaying) != 0, std::memory_order_relaxed);
	statusExternal_.store (external, std::memory_order_relaxed);
	statusTempo_.store (context.tempo, std::memory_order_relaxed);
	statusBeats_.store (context.projectTimeMusic, std::memory_order_relaxed);
	statusSamples_.store (context.projectTimeSamples, std::memory_order_relaxed);
	// Incremented after the status fields, so waitForFirstPeriod finds them filled.
	periodsPlayed_.fetch_add (1);
}

} // namespace bw3live
