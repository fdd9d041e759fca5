// The live application's JACK process callback on a dummy server at 48 kHz with 64-frame periods:
// xruns, and the time the engine takes per period (p50, p99, maximum), for the first second of a
// fresh instance and for the warm rest. A counter plays into the inputs, the transport rolls under
// a timebase master, and a loop slot with an effect plays. BW3_LIVE_BENCH_SECONDS sets the length
// (default 60). BW3_LIVE_BENCH_CLOCK=own lets the looper keep time itself instead, sending MIDI
// clock; =link also runs its own clock with an Ableton Link session (in a network of the process's
// own, loopback only).
// From the third second on, every other second runs with OSC and a recording: an OSC client moves
// the playing slot's dry/wet 50 times a second (a fader), another is registered for feedback, and
// the output and input are recorded. The periods of both kinds of second are reported apart; as
// they alternate, the load of the rest of the machine falls on both alike.
#include "jackfixture.h"

#include "app/osccontrol.h"

#include "paramids.h"
#include "privatenetwork.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Steinberg::Vst;
using namespace bw3;

// One per period, reserved before the run: microseconds, and whether OSC and recording were on.
std::vector<double> durations;
std::vector<unsigned char> extrasOn;
std::atomic<bool> extras {false};
std::atomic<size_t> measured {0};
timespec started {};

double since (const timespec& from)
{
	timespec now {};
	clock_gettime (CLOCK_MONOTONIC, &now);
	return (now.tv_sec - from.tv_sec) * 1e6 + (now.tv_nsec - from.tv_nsec) / 1e3;
}

void time (bool entering)
{
	if (entering)
	{
		clock_gettime (CLOCK_MONOTONIC, &started);
		return;
	}
	const size_t at = measured.load (std::memory_order_relaxed);
	if (at < durations.size ())
	{
		durations[at] = since (started);
		extrasOn[at] = extras.load (std::memory_order_relaxed);
		measured.store (at + 1, std::memory_order_relaxed);
	}
}

// The p99 of `values`, printed with p50 and the maximum.
double report (const char* name, std::vector<double> values)
{
	if (values.empty ())
		return 0.0;
	std::sort (values.begin (), values.end ());
	const auto at = [&] (double fraction) {
		return values[std::min (values.size () - 1, static_cast<size_t> (fraction * values.size ()))];
	};
	std::printf ("%-6s periods %8zu   p50 %7.1f us   p99 %7.1f us   max %8.1f us\n", name, values.size (), at (0.5),
	             at (0.99), values.back ());
	return at (0.99);
}

// OSC traffic for the run: the application's OSC control on the main thread, a client that moves a
// fader 50 times a second and one that is registered for feedback, both on threads of their own.
class OscTraffic
{
public:
	explicit OscTraffic (bw3test::InProcessLive& live)
	{
		std::string error;
		auto socket = bw3live::OscSocket::open ("127.0.0.1", 0, error);
		std::vector<bw3live::OscParameter> parameters;
		for (Steinberg::int32 i = 0; i < live.instance ().parameterCount (); ++i)
			if (const auto parameter = live.instance ().parameterAt (i))
				parameters.push_back ({parameter->id, parameter->title});
		// The application's commands reduced to what this traffic sends: "set ID VALUE".
		control_ = std::make_unique<bw3live::OscControl> (
		    std::move (socket), std::move (parameters),
		    [&live] (const std::string& line) {
			    unsigned id = 0;
			    double value = 0.0;
			    if (std::sscanf (line.c_str (), "set %u %lf", &id, &value) == 2)
			    {
				    live.instance ().controller ()->setParamNormalized (id, value);
				    live.engine ().postEdit (id, value);
			    }
			    return std::string ();
		    },
		    [&live] (bw3live::OscState& state) {
			    const bw3live::TransportStatus status = live.engine ().transportStatus ();
			    state.playing = status.playing;
			    state.tempo = status.tempo;
			    state.beats = status.positionBeats;
			    for (size_t i = 0; i < state.values.size (); ++i)
				    if (const auto parameter = live.instance ().parameterAt (static_cast<Steinberg::int32> (i)))
					    state.values[i] = live.instance ().normalized (parameter->id);
		    });
		const int port = control_->port ();
		sender_ = std::thread ([this, port] { send (port); });
		listener_ = std::thread ([this, port] { listen (port); });
	}
	~OscTraffic ()
	{
		running_.store (false);
		sender_.join ();
		listener_.join ();
	}

	// Off: the application has no OSC and the sender is quiet.
	void setActive (bool active) { active_.store (active); }
	void serve () const
	{
		if (!active_.load ())
			return;
		control_->receive ();
		control_->publish (std::chrono::steady_clock::now ());
	}
	long feedback () const { return feedback_.load (); }

private:
	void send (int port)
	{
		std::string error;
		auto socket = bw3live::OscSocket::open ("127.0.0.1", 0, error);
		bw3live::OscPeer server;
		bw3live::numericPeer ("127.0.0.1", std::to_string (port), server);
		for (int i = 0; running_.load (); ++i)
		{
			if (!active_.load ())
			{
				std::this_thread::sleep_for (std::chrono::milliseconds (20));
				continue;
			}
			lo_message message = lo_message_new ();
			lo_message_add_float (message, static_cast<float> (i % 100) / 100.f);
			socket->send (server, "/bw3/param/Loop1_dry_wet", message);
			lo_message_free (message);
			std::this_thread::sleep_for (std::chrono::milliseconds (20));
		}
	}

	void listen (int port)
	{
		std::string error;
		auto socket = bw3live::OscSocket::open ("127.0.0.1", 0, error);
		bw3live::OscPeer server;
		bw3live::numericPeer ("127.0.0.1", std::to_string (port), server);
		lo_message message = lo_message_new ();
		const std::string url = "osc.udp://127.0.0.1:" + std::to_string (socket->port ()) + "/";
		lo_message_add_string (message, url.c_str ());
		socket->send (server, "/bw3/register", message);
		lo_message_free (message);
		std::vector<char> bytes;
		bw3live::OscPeer from;
		while (running_.load ())
		{
			if (socket->receive (bytes, from))
				feedback_.fetch_add (1);
			else
				std::this_thread::sleep_for (std::chrono::milliseconds (1));
		}
	}

	std::unique_ptr<bw3live::OscControl> control_;
	std::atomic<bool> running_ {true};
	std::atomic<bool> active_ {false};
	std::atomic<long> feedback_ {0};
	std::thread sender_;
	std::thread listener_;
};

} // namespace

int main ()
{
	const char* secondsText = std::getenv ("BW3_LIVE_BENCH_SECONDS");
	const int seconds = secondsText ? std::max (4, std::atoi (secondsText)) : 60;
	durations.assign (static_cast<size_t> (seconds + 5) * bw3test::kRate / bw3test::kPeriod, 0.0);
	extrasOn.assign (durations.size (), 0);
	const char* clockText = std::getenv ("BW3_LIVE_BENCH_CLOCK");
	const std::string clock = clockText ? clockText : "jack";
	const bool link = clock == "link";
	if (clock != "jack" && clock != "own" && !link)
	{
		std::fprintf (stderr, "live_bench: BW3_LIVE_BENCH_CLOCK is jack, own or link\n");
		return 1;
	}
	if (link)
	{
		// Before any thread starts: the namespace of a user needs a process with one thread.
		const bw3test::PrivateNetwork network;
		if (!network.problem ().empty ())
		{
			std::fprintf (stderr, "live_bench: no Link session: %s\n", network.problem ().c_str ());
			return 1;
		}
	}

	bw3test::JackServer server;
	if (!server.ready ())
	{
		std::fprintf (stderr, "live_bench: jackd -d dummy did not start\n");
		return 1;
	}
	bw3test::InProcessLive live;
	std::string error;
	if (!live.start (error, true))
	{
		std::fprintf (stderr, "live_bench: %s\n", error.c_str ());
		return 1;
	}
	bw3test::TestClient::Options options;
	options.timebaseMaster = clock == "jack";
	bw3test::TestClient client ("counter", options);
	if (!client.isOpen () || !client.connectTo (bw3test::InProcessLive::kClientName))
	{
		std::fprintf (stderr, "live_bench: the counter client did not connect\n");
		return 1;
	}
	OscTraffic osc (live);
	const std::string take = "/tmp/bw3_live_bench_" + std::to_string (::getpid ()) + ".wav";
	unsigned long long recorded = 0;
	unsigned long long dropped = 0;
	const std::function<void ()> chore = [&] {
		osc.serve ();
		live.recordings ().takeEndings ([&] (const char*, const bw3live::Recorder::Ending& ending) {
			recorded += ending.frames;
			dropped += ending.dropped;
			std::remove (take.c_str ());
		});
	};

	live.engine ().setProcessObserver (&time);
	jack_transport_start (client.client ());
	if (link)
		live.engine ().link ().enable (120.0, true);
	else if (clock == "own")
		live.engine ().postPlay (true);
	live.engine ().postEdit (kLoopSize, 0.0);
	live.engine ().postEdit (kLoopFxOn, 1.0);
	live.engine ().postEdit (kLoopFxType, 4.0 / 5.0); // phaser
	live.serve (std::chrono::milliseconds (2500), chore);
	live.engine ().postEdit (kLoopOn, 1.0);
	for (int second = 3; second <= seconds; ++second)
	{
		const bool on = second % 2 == 0;
		if (on && !live.recordings ().startRecording (take, bw3test::kRate, error))
			std::fprintf (stderr, "live_bench: %s\n", error.c_str ());
		osc.setActive (on);
		extras.store (on);
		live.serve (std::chrono::seconds (1), chore);
		if (on)
		{
			std::string ignored;
			live.recordings ().stopRecording (ignored);
			while (live.recordings ().busy ())
				live.serve (std::chrono::milliseconds (5), chore);
		}
	}
	live.engine ().setProcessObserver (nullptr);

	const size_t count = measured.load ();
	const size_t firstSecond = std::min<size_t> (count, bw3test::kRate / bw3test::kPeriod);
	std::printf ("live_bench: %d s at %d Hz, %d-frame periods (dummy driver), %s\n", seconds, bw3test::kRate,
	             bw3test::kPeriod,
	             clock == "jack" ? "following a JACK timebase master"
	             : link          ? "own clock with Link and MIDI clock out"
	                             : "own clock with MIDI clock out");
	std::printf ("xruns %lld   silent periods %lld   period budget %.1f us\n",
	             static_cast<long long> (live.jack ().xruns ()),
	             static_cast<long long> (live.engine ().silentPeriods ()), 1e6 * bw3test::kPeriod / bw3test::kRate);
	std::printf ("recorded %llu frames, %llu dropped; OSC feedback messages received %ld\n", recorded, dropped,
	             osc.feedback ());
	report ("fresh", std::vector<double> (durations.begin (), durations.begin () + static_cast<long> (firstSecond)));
	std::vector<double> plain;
	std::vector<double> withExtras;
	for (size_t i = firstSecond; i < count; ++i)
		(extrasOn[i] ? withExtras : plain).push_back (durations[i]);
	const double plainP99 = report ("warm", plain);
	const double extrasP99 = report ("+osc+rec", withExtras);
	if (plainP99 > 0.0)
		std::printf ("p99 with OSC and recording / without: %.2f\n", extrasP99 / plainP99);
	const auto slowest = std::max_element (durations.begin (), durations.begin () + static_cast<long> (count));
	if (slowest != durations.begin () + static_cast<long> (count))
		std::printf ("slowest period at %.2f s (the loop slot is switched on at 2.5 s)\n",
		             static_cast<double> (slowest - durations.begin ()) * bw3test::kPeriod / bw3test::kRate);
	return 0;
}
