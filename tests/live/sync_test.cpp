// The live application in time with the rest of a stage: MIDI clock from and to a JACK MIDI client
// of the test, and two loopers (and JACK's timebase master) in one Ableton Link session. The Link
// tests run in a network of their own that has only the loopback interface, with multicast on, so
// that Link's discovery never leaves the machine.

#include "livefixture.h"
#include "privatenetwork.h"

#include <gtest/gtest.h>

#include <jack/midiport.h>

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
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
	// The first frame of the last period this client processed. (jack_frame_time, the server's estimate
	// of the frame now, runs ahead of the periods whenever the server is late, by tens of periods on a
	// loaded machine.)
	std::int64_t cycleFrame () const { return cycleFrame_.load (); }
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
		cycleFrame_.store (start);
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
	std::atomic<std::int64_t> cycleFrame_ {0};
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
	// The looper keeps time with its own clock, and as the JACK timebase master.
	for (const std::vector<std::string>& keeper : {std::vector<std::string> {}, std::vector<std::string> {"--master"}})
	{
		SCOPED_TRACE (keeper.empty () ? "own clock" : "timebase master");
		MidiClockClient listener ("listener");
		ASSERT_TRUE (listener.isOpen ());
		std::vector<std::string> arguments = {"--name", "looper", "--tempo", "123"};
		arguments.insert (arguments.end (), keeper.begin (), keeper.end ());
		LiveProcess live (liveCommand (arguments));
		ASSERT_TRUE (live.started ()) << live.errors ();
		ASSERT_TRUE (listener.connect ("looper"));

		std::this_thread::sleep_for (300ms);
		const std::int64_t beforePlay = listener.cycleFrame ();
		live.send ("play");
		ASSERT_TRUE (eventually ([&] { return status (live)["playing"] == 1.0; }));
		const std::int64_t afterPlay = listener.cycleFrame ();
		std::this_thread::sleep_for (4s);
		const std::int64_t beforeStop = listener.cycleFrame ();
		live.send ("stop");
		ASSERT_TRUE (eventually ([&] { return status (live)["playing"] == 0.0; }));
		const std::int64_t afterStop = listener.cycleFrame ();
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
		// The looper takes a command in the period that runs when it arrives or a later one, and has
		// taken it by the period in which its status says so; the listener, behind the looper in the
		// graph, may not have run that period yet.
		EXPECT_GE (starts[0], beforePlay);
		EXPECT_LT (starts[0], afterPlay + 2 * bw3test::kPeriod);
		EXPECT_GE (stops[0], beforeStop);
		EXPECT_LT (stops[0], afterStop + 2 * bw3test::kPeriod);
		// The first pulse after Start is the first beat, at the frame where the transport started.
		ASSERT_GT (pulses.size (), 150u); // 4 s at 49.2 pulses a second
		EXPECT_EQ (pulses[0], starts[0]);
		const double meanSeconds =
		    static_cast<double> (pulses.back () - pulses.front ()) / static_cast<double> (pulses.size () - 1) / kRate;
		EXPECT_NEAR (meanSeconds, 60.0 / 123.0 / 24.0, 60.0 / 123.0 / 24.0 * 0.001);
		std::printf ("clock out at 123 bpm: %zu pulses, mean interval %.6f ms (%.6f ms expected)\n", pulses.size (),
		             meanSeconds * 1e3, 60e3 / 123.0 / 24.0);
	}
}

// The private network comes first: the JACK server and every client start inside it.
class LinkSession
: private bw3test::PrivateNetwork
, public Live
{
protected:
	void SetUp () override
	{
		if (!problem ().empty ())
			GTEST_SKIP () << "Link needs multicast: " << problem ();
		Live::SetUp ();
	}

	// The looper's beat at the time of its answer on Link's clock.
	struct Beat
	{
		double micros;
		double beats;
		double tempo;
	};
	static Beat beat (LiveProcess& live)
	{
		live.send ("beat");
		const auto line = live.waitFor ("beat ");
		EXPECT_TRUE (line);
		auto values = line ? fields (*line) : std::map<std::string, double> {};
		return {values["link_time"], values["beats"], values["tempo"]};
	}

	// How far apart two loopers' beats are at one moment, in milliseconds, within a bar when
	// `withinBar` (Link aligns the bar's phase; whole bars may differ).
	static double phaseDifferenceMs (const Beat& first, const Beat& second, bool withinBar)
	{
		const double atSecond = first.beats + (second.micros - first.micros) * 1e-6 * first.tempo / 60.0;
		double difference = atSecond - second.beats;
		if (withinBar)
			difference -= 4.0 * std::round (difference / 4.0);
		return difference * 60.0 / second.tempo * 1000.0;
	}

	bool peers (LiveProcess& live, double count)
	{
		return eventually ([&] { return status (live)["link_peers"] == count; });
	}
};

TEST_F (LinkSession, TwoLoopersShareTempoStartStopAndPhase)
{
	LiveProcess first (liveCommand ({"--name", "first", "--link"}));
	LiveProcess second (liveCommand ({"--name", "second", "--link"}));
	ASSERT_TRUE (first.started ()) << first.errors ();
	ASSERT_TRUE (second.started ()) << second.errors ();
	ASSERT_TRUE (peers (first, 1.0));
	ASSERT_TRUE (peers (second, 1.0));

	first.send ("tempo 97");
	ASSERT_TRUE (first.waitFor ("tempo 97"));
	const auto changed = std::chrono::steady_clock::now ();
	EXPECT_TRUE (eventually ([&] { return status (second)["tempo"] == 97.0; }));
	EXPECT_LE (std::chrono::steady_clock::now () - changed, 2s);

	first.send ("play");
	EXPECT_TRUE (eventually ([&] { return status (second)["playing"] == 1.0; }));
	EXPECT_TRUE (eventually ([&] { return status (first)["playing"] == 1.0; }));
	for (int i = 0; i < 5; ++i)
	{
		const Beat a = beat (first);
		const Beat b = beat (second);
		EXPECT_NEAR (b.tempo, 97.0, 0.001);
		const double difference = phaseDifferenceMs (a, b, false);
		std::printf ("beat phase difference between the loopers: %.4f ms\n", difference);
		EXPECT_LT (std::abs (difference), 1.0);
		std::this_thread::sleep_for (200ms);
	}

	second.send ("stop");
	EXPECT_TRUE (eventually ([&] { return status (first)["playing"] == 0.0; }));
	second.send ("link maybe");
	EXPECT_TRUE (second.waitFor ("error: link on|off"));
	second.send ("link off");
	EXPECT_TRUE (second.waitFor ("link off"));
	EXPECT_TRUE (peers (first, 0.0));
	EXPECT_EQ (first.quit (), 0) << first.errors ();
	EXPECT_EQ (second.quit (), 0) << second.errors ();
}

TEST_F (LinkSession, AJackTimebaseMasterLeadsTheSession)
{
	TestClient::Options options;
	options.timebaseMaster = true;
	options.tempo = 100.0;
	TestClient master ("master", options);
	ASSERT_TRUE (master.isOpen ());
	LiveProcess following (liveCommand ({"--name", "following", "--link"}));
	LiveProcess own (liveCommand ({"--name", "own"}));
	ASSERT_TRUE (following.started ()) << following.errors ();
	ASSERT_TRUE (own.started ()) << own.errors ();
	// The second looper joins later, by command, and takes the session's tempo.
	own.send ("link on");
	ASSERT_TRUE (peers (own, 1.0));
	EXPECT_TRUE (eventually ([&] { return status (own)["tempo"] == 100.0; }));
	own.send ("tempo 130");
	std::this_thread::sleep_for (500ms);
	EXPECT_EQ (status (own)["tempo"], 100.0) << "the session follows the JACK master, not a peer";

	jack_transport_start (master.client ());
	EXPECT_TRUE (eventually ([&] { return status (own)["playing"] == 1.0; }));
	for (int i = 0; i < 5; ++i)
	{
		const Beat jack = beat (following);
		const Beat link = beat (own);
		const double difference = phaseDifferenceMs (jack, link, true);
		std::printf ("bar phase difference between JACK and Link: %.4f ms\n", difference);
		EXPECT_LT (std::abs (difference), 1.0);
		std::this_thread::sleep_for (200ms);
	}
	jack_transport_stop (master.client ());
	EXPECT_TRUE (eventually ([&] { return status (own)["playing"] == 0.0; }));
	EXPECT_EQ (following.quit (), 0) << following.errors ();
	EXPECT_EQ (own.quit (), 0) << own.errors ();
}

TEST_F (LinkSession, LinksOwnTestClientSharesTempoAndStartWithTheLooper)
{
	if (::access ("/usr/bin/LinkHut", X_OK) != 0)
		GTEST_SKIP () << "LinkHut (ableton-link-utils) is not installed";
	LiveProcess looper (liveCommand ({"--name", "looper", "--link"}));
	ASSERT_TRUE (looper.started ()) << looper.errors ();
	// LinkHut redraws one line with carriage returns: made into lines, unbuffered.
	LiveProcess hut ({"/bin/sh", "-c", "/usr/bin/LinkHut | stdbuf -o0 tr '\\r' '\\n'"});
	hut.send ("a"); // enable Link
	hut.send ("s"); // start/stop sync
	ASSERT_TRUE (peers (looper, 1.0));
	// Two sessions that meet become one with the tempo of either; from then on a change goes both ways.
	looper.send ("tempo 97");
	// Its columns: enabled | peers | quantum | start stop sync [state] | tempo | beats | metro
	EXPECT_TRUE (hut.waitFor ("yes     | 1         | 4       | yes [stopped]   | 97.00"));
	hut.send ("e"); // one bpm up
	EXPECT_TRUE (eventually ([&] { return status (looper)["tempo"] == 98.0; }));
	looper.send ("play");
	EXPECT_TRUE (hut.waitFor ("yes     | 1         | 4       | yes [playing]   | 98.00"));
	hut.send (" ");
	EXPECT_TRUE (eventually ([&] { return status (looper)["playing"] == 0.0; }));
	EXPECT_EQ (hut.quit (), 0);
	EXPECT_EQ (looper.quit (), 0) << looper.errors ();
}

} // namespace
