/*
 * One JACK client is wrapped here. open() joins a running server, registers the ports and installs
 * the callbacks, and activate() then starts processing. Each period, onProcess gathers the port
 * buffers and up to kMaxMidiEvents short MIDI messages into arrays owned by the host. It builds a
 * ProcessContext when the transport has a bar/beat position, runs the engine, writes the engine's
 * clock messages to the MIDI output and records its own load. Server notifications only store into
 * atomics, which the main thread takes and acts on.
 */
#include "app/jackhost.h"

#include <jack/midiport.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>

namespace bw3live {

using namespace Steinberg::Vst;

namespace {
// Index i names inputs_[i] and outputs_[i]; a short name joined to the client name gives the full
// name, e.g. "client:in_1".
constexpr const char* kInputNames[] = {"in_1", "in_2"};
constexpr const char* kOutputNames[] = {"out_1", "out_2"};
constexpr const char* kMidiInputName = "midi_in";
constexpr const char* kMidiOutputName = "midi_out";
// The fallback when the position reports no ticks per beat, so the tick fraction never divides by
// zero.
constexpr double kTicksPerBeat = 1920.0;

// The names in a list that JACK allocated, and the list freed.
std::vector<std::string> takeNames (const char** names)
{
	std::vector<std::string> result;
	if (!names)
		return result;
	// The list ends with a null pointer. It is freed only when non-null, and an empty result
	// stands both for no list and for no names.
	for (const char** name = names; *name; ++name)
		result.emplace_back (*name);
	jack_free (names);
	return result;
}
} // namespace

ProcessContext contextFromJack (const jack_position_t& position, bool rolling, std::int64_t continuousFrames)
{
	ProcessContext context {};
	context.state = ProcessContext::kTempoValid | ProcessContext::kTimeSigValid |
	                ProcessContext::kProjectTimeMusicValid | ProcessContext::kBarPositionValid |
	                ProcessContext::kContTimeValid | ProcessContext::kSystemTimeValid;
	// kPlaying is the only flag that depends on the input; every other field is marked valid
	// because the callers pass positions that have bar/beat data.
	if (rolling)
		context.state |= ProcessContext::kPlaying;
	context.sampleRate = position.frame_rate;
	context.projectTimeSamples = position.frame;
	context.continousTimeSamples = continuousFrames;
	// usecs is in microseconds, while VST 3's system time is in nanoseconds.
	context.systemTime = static_cast<Steinberg::int64> (position.usecs) * 1000;
	context.tempo = position.beats_per_minute;
	context.timeSigNumerator = static_cast<Steinberg::int32> (position.beats_per_bar);
	context.timeSigDenominator = static_cast<Steinberg::int32> (position.beat_type);
	// JACK counts beats of the time signature's note value; VST 3 counts quarter notes.
	const double quartersPerBeat = position.beat_type > 0 ? 4.0 / position.beat_type : 1.0;
	const double ticksPerBeat = position.ticks_per_beat > 0 ? position.ticks_per_beat : kTicksPerBeat;
	// Example in 6/8, bar 3, beat 2, tick 960 of 1920: one beat is 4/8 = 0.5 quarters, so the bar
	// starts at (3-1)*6*0.5 = 6 quarters and the position is 6 + (1 + 960/1920)*0.5 = 6.75. JACK
	// counts bars and beats from 1.
	context.barPositionMusic = (position.bar - 1) * position.beats_per_bar * quartersPerBeat;
	// Whole ticks are 25 samples apart at 48 kHz and 120 bpm: the fine tick keeps beats sample-exact.
	const double tick = (position.valid & JackTickDouble) ? position.tick_double : position.tick;
	context.projectTimeMusic = context.barPositionMusic + ((position.beat - 1) + tick / ticksPerBeat) * quartersPerBeat;
	return context;
}

std::unique_ptr<JackHost> JackHost::open (const std::string& clientName, LiveEngine& engine, std::string& error)
{
	// Without a server libjack complains at length; the one line below says it for the user.
	jack_set_error_function ([] (const char*) {});
	jack_status_t status {};
	jack_client_t* client = jack_client_open (clientName.c_str (), JackNoStartServer, &status);
	// Restored right after opening, so later libjack errors reach stderr with a "jack:" prefix.
	jack_set_error_function ([] (const char* message) { std::fprintf (stderr, "jack: %s\n", message); });
	if (!client)
	{
		// JackServerFailed tells a missing server apart from a server that rejected this client.
		error = (status & JackServerFailed)
		            ? "no JACK server is running (start one: jackd, qjackctl, or PipeWire's JACK)"
		            : "the JACK server refused the client '" + clientName + "'";
		return nullptr;
	}
	// The constructor is private, so a host exists only through open(). If port registration
	// fails, the unique_ptr's destructor closes the client.
	std::unique_ptr<JackHost> host (new JackHost (client, engine));
	// The timebase gets the rate before any callback can ask it for a position.
	host->timebase_.setFrameRate (host->sampleRate ());
	if (!host->registerPorts (error))
		return nullptr;
	// The callbacks get the raw host pointer; the destructor closes the client in its body, before
	// any member is destroyed.
	jack_set_process_callback (client, &JackHost::onProcess, host.get ());
	jack_set_buffer_size_callback (client, &JackHost::onBufferSize, host.get ());
	jack_set_sample_rate_callback (client, &JackHost::onSampleRate, host.get ());
	jack_set_xrun_callback (client, &JackHost::onXrun, host.get ());
	jack_on_shutdown (client, &JackHost::onShutdown, host.get ());
	// Notification thread: only flags what the main thread then looks at.
	jack_set_port_registration_callback (
	    client, [] (jack_port_id_t, int, void* self) { onGraphChange (self); }, host.get ());
	jack_set_port_connect_callback (
	    client, [] (jack_port_id_t, jack_port_id_t, int, void* self) { onGraphChange (self); }, host.get ());
	// periodRate_ is used on the audio thread for the load and latency conversions, and
	// onSampleRate keeps it current.
	host->periodRate_.store (host->sampleRate ());
	return host;
}

JackHost::JackHost (jack_client_t* client, LiveEngine& engine)
: client_ (client)
, engine_ (engine)
, clientName_ (jack_get_client_name (client))
{}

JackHost::~JackHost ()
{
	// The role is released and the client deactivated before the client is closed.
	if (timebaseMaster_.load ())
		jack_release_timebase (client_);
	if (active_)
		jack_deactivate (client_);
	jack_client_close (client_);
}

bool JackHost::registerPorts (std::string& error)
{
	for (size_t i = 0; i < inputs_.size (); ++i)
	{
		inputs_[i] = jack_port_register (client_, kInputNames[i], JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
		outputs_[i] = jack_port_register (client_, kOutputNames[i], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
		if (!inputs_[i] || !outputs_[i])
		{
			error = "cannot register the audio ports";
			return false;
		}
	}
	midiInput_ = jack_port_register (client_, kMidiInputName, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
	midiOutput_ = jack_port_register (client_, kMidiOutputName, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
	if (!midiInput_ || !midiOutput_)
	{
		error = "cannot register the MIDI ports";
		return false;
	}
	return true;
}

double JackHost::sampleRate () const { return jack_get_sample_rate (client_); }

std::int32_t JackHost::bufferSize () const { return static_cast<std::int32_t> (jack_get_buffer_size (client_)); }

bool JackHost::activate (std::string& error)
{
	if (jack_activate (client_) != 0)
	{
		error = "the JACK server did not activate the client";
		return false;
	}
	active_ = true;
	return true;
}

jack_port_t* JackHost::ownPort (const std::string& shortName) const
{
	// The prefix is the name JACK actually gave this client, as read in the constructor.
	return jack_port_by_name (client_, (clientName_ + ":" + shortName).c_str ());
}

bool JackHost::connect (const std::vector<PortConnection>& connections, std::string& error)
{
	bool all = true;
	for (const PortConnection& connection : connections)
	{
		jack_port_t* own = ownPort (connection.ownPort);
		if (!own)
		{
			error += "no port '" + connection.ownPort + "'; ";
			all = false;
			continue;
		}
		// jack_connect takes the source first: for an own output the own port is the source, for
		// an own input the other port is.
		const bool output = (jack_port_flags (own) & JackPortIsOutput) != 0;
		const std::string ownName = jack_port_name (own);
		const std::string& source = output ? ownName : connection.otherPort;
		const std::string& destination = output ? connection.otherPort : ownName;
		const int result = jack_connect (client_, source.c_str (), destination.c_str ());
		// EEXIST means the pair is already connected and counts as success, so repeated updates do
		// no harm.
		if (result != 0 && result != EEXIST)
		{
			error += "cannot connect " + source + " to " + destination + "; ";
			all = false;
		}
	}
	return all;
}

bool JackHost::connectToSystem (std::string& error)
{
	const auto captures =
	    takeNames (jack_get_ports (client_, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsOutput));
	const auto playbacks =
	    takeNames (jack_get_ports (client_, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput));
	const auto midiSources =
	    takeNames (jack_get_ports (client_, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsPhysical | JackPortIsOutput));
	const auto midiDestinations =
	    takeNames (jack_get_ports (client_, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsPhysical | JackPortIsInput));
	// MIDI ports are optional, but audio needs at least one capture port and one playback port.
	if (captures.empty () || playbacks.empty ())
	{
		error = "the JACK server has no system capture or playback ports";
		return false;
	}
	std::vector<PortConnection> connections;
	for (size_t i = 0; i < inputs_.size (); ++i)
	{
		// A mono sound card feeds both inputs from its one port.
		connections.push_back ({kInputNames[i], captures[std::min (i, captures.size () - 1)]});
		// In the same way, a single playback port receives both outputs. With capture ports A and
		// B, in_1 gets A and in_2 gets B.
		connections.push_back ({kOutputNames[i], playbacks[std::min (i, playbacks.size () - 1)]});
	}
	// Every physical MIDI source feeds midi_in, and midi_out feeds every physical MIDI
	// destination.
	for (const std::string& source : midiSources)
		connections.push_back ({kMidiInputName, source});
	for (const std::string& destination : midiDestinations)
		connections.push_back ({kMidiOutputName, destination});
	return connect (connections, error);
}

std::vector<PortConnection> JackHost::connections () const
{
	std::vector<PortConnection> result;
	// Each pair holds the own port's short name and the other port's full name, the shape that
	// connect() takes.
	const auto collect = [&] (jack_port_t* port, const char* shortName) {
		for (const std::string& other : takeNames (jack_port_get_connections (port)))
			result.push_back ({shortName, other});
	};
	for (size_t i = 0; i < inputs_.size (); ++i)
	{
		collect (inputs_[i], kInputNames[i]);
		collect (outputs_[i], kOutputNames[i]);
	}
	collect (midiInput_, kMidiInputName);
	collect (midiOutput_, kMidiOutputName);
	return result;
}

JackHost::TimebaseClaim JackHost::claimTimebase ()
{
	// Conditional: succeeds while this client is the master or nobody is, never takes the role away.
	const int result = jack_set_timebase_callback (client_, 1, &JackHost::onTimebase, this);
	// The flag follows every claim, so a lost role shows at the next claim, and the destructor
	// releases the role only while the flag is set.
	timebaseMaster_.store (result == 0);
	return result == 0       ? TimebaseClaim::kOurs
	       : result == EBUSY ? TimebaseClaim::kHeldByAnother
	                         : TimebaseClaim::kRefused;
}

void JackHost::startTransport () { jack_transport_start (client_); }

void JackHost::stopTransport () { jack_transport_stop (client_); }

void JackHost::locate (std::int64_t frame)
{
	// Frames outside 0 to kLastFrame are clamped, e.g. -5 locates to 0.
	jack_transport_locate (client_, static_cast<jack_nframes_t> (std::clamp<std::int64_t> (frame, 0, kLastFrame)));
}

bool JackHost::timebaseMasterPresent () const
{
	jack_position_t position {};
	jack_transport_query (client_, &position);
	// Only a timebase master fills in the bar/beat fields, so their validity bit shows that one
	// exists, which may be this client.
	return (position.valid & JackPositionBBT) != 0;
}

bool JackHost::portExists (const std::string& fullName) const
{
	return jack_port_by_name (client_, fullName.c_str ()) != nullptr;
}

float JackHost::cpuLoad () const { return jack_cpu_load (client_); }

int JackHost::onProcess (jack_nframes_t frames, void* self)
{
	// The start time is taken first, so the load figure covers the whole callback.
	const std::int64_t began = CallbackLoad::now ();
	auto& host = *static_cast<JackHost*> (self);
	for (size_t i = 0; i < host.inputs_.size (); ++i)
	{
		host.inputPointers_[i] = static_cast<const float*> (jack_port_get_buffer (host.inputs_[i], frames));
		host.outputPointers_[i] = static_cast<float*> (jack_port_get_buffer (host.outputs_[i], frames));
	}
	void* midiBuffer = jack_port_get_buffer (host.midiInput_, frames);
	// Events beyond kMaxMidiEvents are dropped, which keeps every write inside midiEvents_.
	const auto midiCount = std::min<std::uint32_t> (jack_midi_get_event_count (midiBuffer), kMaxMidiEvents);
	std::int32_t kept = 0;
	for (std::uint32_t i = 0; i < midiCount; ++i)
	{
		jack_midi_event_t event {};
		// Only messages of one to three bytes fit a MidiEvent. Longer ones and failed reads are
		// skipped without leaving gaps, because kept counts only stored events.
		if (jack_midi_event_get (&event, midiBuffer, i) != 0 || event.size == 0 || event.size > 3)
			continue;
		MidiEvent& out = host.midiEvents_[static_cast<size_t> (kept++)];
		out.offset = event.time;
		out.status = event.buffer[0];
		out.data1 = event.size > 1 ? event.buffer[1] : 0;
		out.data2 = event.size > 2 ? event.buffer[2] : 0;
	}

	jack_position_t position {};
	const jack_transport_state_t state = jack_transport_query (host.client_, &position);
	ProcessContext context {};
	Block block;
	block.inputs = host.inputPointers_.data ();
	block.outputs = host.outputPointers_.data ();
	block.frames = static_cast<std::int32_t> (frames);
	block.midi = host.midiEvents_.data ();
	block.midiCount = kept;
	block.outputMicros = host.outputMicros ();
	if (position.valid & JackPositionBBT)
	{
		// jack_last_frame_time gives the frame count at this cycle's start; it keeps running while
		// the transport is stopped, which gives the continuous time.
		context = contextFromJack (position, state == JackTransportRolling, jack_last_frame_time (host.client_));
		block.externalContext = &context;
		block.ownTimebase = host.timebaseMaster_.load (std::memory_order_relaxed);
	}
	host.engine_.process (block);
	// Runs after the engine, so the clock messages it writes are the ones the engine produced for
	// this period.
	host.writeClock (frames);
	host.callbackLoad_.record (CallbackLoad::now () - began, frames, host.periodRate_.load (std::memory_order_relaxed));
	return 0;
}

std::int64_t JackHost::outputMicros () const
{
	// The cycle's start on JACK's clock, moved to Link's by the two clocks' readings now, plus the
	// time the output takes to the speakers.
	jack_nframes_t frames = 0;
	jack_time_t cycleStart = 0;
	jack_time_t nextCycle = 0;
	float periodMicros = 0.f;
	// If JACK cannot report cycle times, the current time on Link's clock is returned, with no
	// latency added.
	if (jack_get_cycle_times (client_, &frames, &cycleStart, &nextCycle, &periodMicros) != 0)
		return LinkSync::clockMicros ();
	const auto jackNow = static_cast<std::int64_t> (jack_get_time ());
	jack_latency_range_t latency {};
	// The first output's latency stands for both outputs.
	jack_port_get_latency_range (outputs_[0], JackPlaybackLatency, &latency);
	const double rate = periodRate_.load (std::memory_order_relaxed);
	const auto latencyMicros = rate > 0.0 ? static_cast<std::int64_t> (latency.max * 1e6 / rate) : 0;
	// Example: a cycle that began 2000 µs ago, with 256 frames of playback latency at 48000 Hz,
	// gives Link's now - 2000 + 5333 µs.
	return LinkSync::clockMicros () + static_cast<std::int64_t> (cycleStart) - jackNow + latencyMicros;
}

void JackHost::writeClock (jack_nframes_t frames)
{
	void* buffer = jack_port_get_buffer (midiOutput_, frames);
	// JACK MIDI output buffers must be cleared every period before any writing, even in a period
	// with no messages.
	jack_midi_clear_buffer (buffer);
	size_t count = 0;
	const ClockMessage* messages = engine_.clockOutput (count);
	for (size_t i = 0; i < count; ++i)
		jack_midi_event_write (buffer, messages[i].offset, messages[i].bytes.data (), messages[i].size);
}

int JackHost::onBufferSize (jack_nframes_t frames, void* self)
{
	// The size is only stored here for the main thread. 0 means nothing is pending, and a newer
	// size replaces one not yet taken.
	static_cast<JackHost*> (self)->pendingBufferSize_.store (static_cast<std::int32_t> (frames));
	return 0;
}

int JackHost::onSampleRate (jack_nframes_t rate, void* self)
{
	auto& host = *static_cast<JackHost*> (self);
	// The timebase and periodRate_ take the rate here; the rest of the change waits in
	// pendingSampleRate_ for the main thread.
	host.timebase_.setFrameRate (rate);
	host.pendingSampleRate_.store (rate);
	host.periodRate_.store (rate);
	return 0;
}

int JackHost::onXrun (void* self)
{
	// A running total since opening; xruns() reads it.
	static_cast<JackHost*> (self)->xruns_.fetch_add (1);
	return 0;
}

void JackHost::onShutdown (void* self) { static_cast<JackHost*> (self)->serverGone_.store (true); }

// Both port registrations and connection changes land here, and several changes before
// takeGraphChange collapse into one flag.
void JackHost::onGraphChange (void* self) { static_cast<JackHost*> (self)->graphChanged_.store (true); }

void JackHost::onTimebase (jack_transport_state_t, jack_nframes_t frames, jack_position_t* position, int newPosition,
                           void* self)
{
	// newPosition is non-zero when JACK asks for a fresh position rather than an advance of
	// `frames`.
	static_cast<JackHost*> (self)->timebase_.fill (*position, frames, newPosition != 0);
}

} // namespace bw3live
