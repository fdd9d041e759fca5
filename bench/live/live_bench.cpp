// The live application's JACK process callback on a dummy server at 48 kHz with 64-frame periods:
// xruns, and the time the engine takes per period (p50, p99, maximum), for the first second of a
// fresh instance and for the warm rest. A counter plays into the inputs, the transport rolls under
// a timebase master, and a loop slot with an effect plays. BW3_LIVE_BENCH_SECONDS sets the length
// (default 60). BW3_LIVE_BENCH_CLOCK=own lets the looper keep time itself instead, sending MIDI
// clock; =link also runs its own clock with an Ableton Link session (in a network of the process's
// own, loopback only).
#include "jackfixture.h"

#include "paramids.h"
#include "privatenetwork.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace Steinberg::Vst;

std::vector<double> durations; // microseconds, one per period, reserved before the run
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
		measured.store (at + 1, std::memory_order_relaxed);
	}
}

void report (const char* name, std::vector<double> values)
{
	if (values.empty ())
		return;
	std::sort (values.begin (), values.end ());
	const auto at = [&] (double fraction) {
		return values[std::min (values.size () - 1, static_cast<size_t> (fraction * values.size ()))];
	};
	std::printf ("%-6s periods %8zu   p50 %7.1f us   p99 %7.1f us   max %8.1f us\n", name, values.size (), at (0.5),
	             at (0.99), values.back ());
}

} // namespace

int main ()
{
	const char* secondsText = std::getenv ("BW3_LIVE_BENCH_SECONDS");
	const int seconds = secondsText ? std::max (1, std::atoi (secondsText)) : 60;
	durations.assign (static_cast<size_t> (seconds + 5) * bw3test::kRate / bw3test::kPeriod, 0.0);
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
	if (!live.start (error))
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
	live.engine ().setProcessObserver (&time);
	jack_transport_start (client.client ());
	if (link)
		live.engine ().link ().enable (120.0, true);
	else if (clock == "own")
		live.engine ().postPlay (true);
	live.engine ().postEdit (kLoopSize, 0.0);
	live.engine ().postEdit (kLoopFxOn, 1.0);
	live.engine ().postEdit (kLoopFxType, 4.0 / 5.0); // phaser
	live.serve (std::chrono::milliseconds (2500));
	live.engine ().postEdit (kLoopOn, 1.0);
	live.serve (std::chrono::seconds (seconds) - std::chrono::milliseconds (2500));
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
	report ("fresh", std::vector<double> (durations.begin (), durations.begin () + static_cast<long> (firstSecond)));
	report ("warm", std::vector<double> (durations.begin () + static_cast<long> (firstSecond),
	                                     durations.begin () + static_cast<long> (count)));
	const auto slowest = std::max_element (durations.begin (), durations.begin () + static_cast<long> (count));
	if (slowest != durations.begin () + static_cast<long> (count))
		std::printf ("slowest period at %.2f s (the loop slot is switched on at 2.5 s)\n",
		             static_cast<double> (slowest - durations.begin ()) * bw3test::kPeriod / bw3test::kRate);
	return 0;
}
