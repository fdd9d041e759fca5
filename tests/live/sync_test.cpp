// The live application in time with the rest of a stage: MIDI clock from and to a JACK MIDI client
// of the test, and two loopers (and JACK's timebase master) in one Ableton Link session. The Link
// tests run in a network of their own that has only the loopback interface, with multicast on, so
// that Link's discovery never leaves the machine.

#include "livefixture.h"

#include <gtest/gtest.h>

#include <jack/midiport.h>

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using bw3test::fields;
using bw3test::kRate;
using bw3test::Live;
using bw3test::liveCommand;
using bw3test::LiveProcess;
using bw3test::TestClient;

constexpr std::uint8_t kClock = 0xf8;
constexpr std::uint8_t kStart = 0xfa;
constexpr std::uint8_t kStop = 0xfc;

// A JACK MIDI client of the test: sends a clock of its own, 24 pulses a beat, each pulse at its
// frame moved by a random jitter, and records every message that comes in with its frame.
class MidiClockClient
{
public:
	struct Message
	{
		std::int64_t frame;
		std::uint8_t status;
	};

	explicit MidiClockClient (const std::string& name)
	: received_ (100000)
	{
		std::mt19937 random (11);
		std::uniform_real_distribution<double> jitter (-1.0, 1.0);
		for (double& value : jitter_)
			value = jitter (random);
		jack_status_t status {};
		client_ = jack_client_open (name.c_str (), JackNoStartServer, &status);
		if (!client_)
			return;
		output_ = jack_port_register (client_, "clock_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
		input_ = jack_port_register (client_, "clock_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
		jack_set_process_callback (client_, &MidiClockClient::onProcess, this);
		jack_activate (client_);
	}

	~MidiClockClient ()
	{
		if (!client_)
			return;
		jack_deactivate (client_);
		jack_client_close (client_);
	}

	bool isOpen () const { return client_ != nullptr; }
	bool connect (const std::string& looper)
	{
		const std::string own = jack_get_client_name (client_);
		return jack_connect (client_, (own + ":clock_out").c_str (), (looper + ":midi_in").c_str ()) == 0 &&
		       jack_connect (client_, (looper + ":midi_out").c_str (), (own + ":clock_in").c_str ()) == 0;
	}
	// From the next period on: a clock at `tempo`, each pulse up to ±`jitter` seconds off its time.
	void sendClock (double tempo, double jitter)
	{
		jitterSeconds_.store (jitter);
		tempo_.store (tempo);
	}
	void sendRealtime (std::uint8_t status) { realtime_.store (status); }
	std::int64_t frameNow () const { return jack_frame_time (client_); }
	std::vector<Message> received () const
	{
		return {received_.begin (), received_.begin () + static_cast<long> (receivedCount_.load ())};
	}

private:
	static int onProcess (jack_nframes_t frames, void* self)
	{
		static_cast<MidiClockClient*> (self)->process (frames);
		return 0;
	}

	void process (jack_nframes_t frames)
	{
		const auto start = static_cast<std::int64_t> (jack_last_frame_time (client_));
		void* out = jack_port_get_buffer (output_, frames);
		jack_midi_clear_buffer (out);
		if (const std::uint8_t status = realtime_.exchange (0))
			jack_midi_event_write (out, 0, &status, 1);
		const double tempo = tempo_.load ();
		if (tempo > 0.0)
		{
			if (firstPulse_ < 0)
				firstPulse_ = start;
			const double framesPerPulse = 60.0 * kRate / tempo / 24.0;
			const double jitterFrames = jitterSeconds_.load () * kRate;
			for (;; ++pulse_)
			{
				const double at = static_cast<double> (firstPulse_) + static_cast<double> (pulse_) * framesPerPulse +
				                  jitter_[static_cast<size_t> (pulse_) % jitter_.size ()] * jitterFrames;
				const auto offset = std::max<std::int64_t> (0, std::llround (at) - start);
				if (offset >= frames)
					break;
				jack_midi_event_write (out, static_cast<jack_nframes_t> (offset), &kClock, 1);
			}
		}
		void* in = jack_port_get_buffer (input_, frames);
		size_t count = receivedCount_.load ();
		for (std::uint32_t i = 0; i < jack_midi_get_event_count (in) && count < received_.size (); ++i)
		{
			jack_midi_event_t event {};
			if (jack_midi_event_get (&event, in, i) == 0 && event.size > 0)
				received_[count++] = {start + event.time, event.buffer[0]};
		}
		receivedCount_.store (count);
	}

	jack_client_t* client_ = nullptr;
	jack_port_t* output_ = nullptr;
	jack_port_t* input_ = nullptr;
	std::array<double, 1024> jitter_ {};
	std::atomic<double> tempo_ {0.0};
	std::atomic<double> jitterSeconds_ {0.0};
	std::atomic<std::uint8_t> realtime_ {0};
	std::int64_t firstPulse_ = -1;
	std::int64_t pulse_ = 0;
	std::vector<Message> received_;
	std::atomic<size_t> receivedCount_ {0};
};

using MidiClock = Live;

TEST_F (MidiClock, TheOwnClockTakesTheTempoOfAJitteryClockAndItsStartAndStop)
{
	MidiClockClient clock ("clock");
	ASSERT_TRUE (clock.isOpen ());
	LiveProcess live (liveCommand ({"--name", "looper", "--clock", "midi"}));
	ASSERT_TRUE (live.started ()) << live.errors ();
	ASSERT_TRUE (clock.connect ("looper"));
	live.send ("status");
	const auto line = live.waitFor ("status ");
	ASSERT_TRUE (line);
	EXPECT_NE (line->find (" clock=midi"), std::string::npos) << *line;
	EXPECT_EQ (fields (*line)["tempo"], 120.0);

	clock.sendClock (90.0, 0.001);
	// Two bars at 90 bpm take 5.33 s; from then on the tempo holds at 90.
	std::this_thread::sleep_for (5400ms);
	for (int i = 0; i < 10; ++i)
	{
		EXPECT_NEAR (status (live)["tempo"], 90.0, 0.1);
		std::this_thread::sleep_for (100ms);
	}
	clock.sendRealtime (kStart);
	EXPECT_TRUE (eventually ([&] { return status (live)["playing"] == 1.0; }));
	const auto playing = status (live);
	EXPECT_NEAR (playing.at ("tempo"), 90.0, 0.1);
	EXPECT_EQ (playing.at ("bar"), 1.0);
	clock.sendRealtime (kStop);
	EXPECT_TRUE (eventually ([&] { return status (live)["playing"] == 0.0; }));
	live.send ("tempo 100");
	EXPECT_TRUE (live.waitFor ("error: the tempo follows the MIDI clock"));
	EXPECT_EQ (live.quit (), 0) << live.errors ();
}

TEST_F (MidiClock, TheClockOutRunsAtTheTempoWithStartAndStopAtTheTransportsChanges)
{
	MidiClockClient listener ("listener");
	ASSERT_TRUE (listener.isOpen ());
	LiveProcess live (liveCommand ({"--name", "looper", "--tempo", "123"}));
	ASSERT_TRUE (live.started ()) << live.errors ();
	ASSERT_TRUE (listener.connect ("looper"));

	std::this_thread::sleep_for (300ms);
	const std::int64_t beforePlay = listener.frameNow ();
	live.send ("play");
	ASSERT_TRUE (eventually ([&] { return status (live)["playing"] == 1.0; }));
	const std::int64_t afterPlay = listener.frameNow ();
	std::this_thread::sleep_for (4s);
	const std::int64_t beforeStop = listener.frameNow ();
	live.send ("stop");
	ASSERT_TRUE (eventually ([&] { return status (live)["playing"] == 0.0; }));
	const std::int64_t afterStop = listener.frameNow ();
	std::this_thread::sleep_for (200ms);
	EXPECT_EQ (live.quit (), 0) << live.errors ();

	const auto messages = listener.received ();
	std::vector<std::int64_t> starts;
	std::vector<std::int64_t> stops;
	std::vector<std::int64_t> pulses;
	for (const auto& message : messages)
	{
		if (message.status == kStart)
			starts.push_back (message.frame);
		else if (message.status == kStop)
			stops.push_back (message.frame);
		else if (message.status == kClock && !starts.empty () && stops.empty ())
			pulses.push_back (message.frame);
	}
	ASSERT_EQ (starts.size (), 1u);
	ASSERT_EQ (stops.size (), 1u);
	EXPECT_GE (starts[0], beforePlay);
	EXPECT_LE (starts[0], afterPlay);
	EXPECT_GE (stops[0], beforeStop);
	EXPECT_LE (stops[0], afterStop);
	// The first pulse after Start is the first beat, at the frame where the transport started.
	ASSERT_GT (pulses.size (), 150u); // 4 s at 49.2 pulses a second
	EXPECT_EQ (pulses[0], starts[0]);
	const double meanSeconds =
	    static_cast<double> (pulses.back () - pulses.front ()) / static_cast<double> (pulses.size () - 1) / kRate;
	EXPECT_NEAR (meanSeconds, 60.0 / 123.0 / 24.0, 60.0 / 123.0 / 24.0 * 0.001);
	std::printf ("clock out at 123 bpm: %zu pulses, mean interval %.6f ms (%.6f ms expected)\n", pulses.size (),
	             meanSeconds * 1e3, 60e3 / 123.0 / 24.0);
}

} // namespace
