// A fresh instance through the bundle at 48 and 96 kHz and 128-sample blocks, as a new user meets it:
// the component is activated (its setActive call timed), the transport plays with the blocks coming
// at the pace of audio, as a real-time host calls them, the input is
// recorded for a few seconds, then slot 1 ("1 bar" at 120 bpm) is switched on and captures at the
// next beat. Per block it measures the time of the process call and the page faults the calling
// thread took inside it (getrusage(RUSAGE_THREAD)), and reports p50, p99 and maximum for the
// recording blocks, for the block of the first capture (the first whose output is no longer the
// input: the loop starts in it), for the second after switching on, and for that second's slowest
// block, each over several fresh instances. Before them, at each rate, one instance plays ten
// minutes of audio offline and the resident memory of an idle, an active and that instance is
// reported.
//
// Usage: bw3_cold_bench [INSTANCES [BUNDLE [RATE]]]   (default 5 instances of the bundle built here
// at both rates; another bundle, an older build say, for a comparison; one rate alone, for memory
// figures that no instance before it has left heap behind in)
// With BW3_COLD_BACK_TO_BACK set, the fresh instances run their blocks back to back, as in an offline
// render, so the figures compare with those of earlier builds measured so.
// With BW3_COLD_TRACE=FILE set, every recording block's cost goes to FILE as a line of
// "rate instance block afterTimer wall cpu faults", to find which blocks are the slow ones.

#include "host/module.h"
#include "host/plugininstance.h"
#include "host/runloop.h"
#include "residentmemory.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kSampleRates[] = {48000.0, 96000.0};
constexpr Steinberg::int32 kBlock = 128;
constexpr double kTempo = 120.0;
constexpr double kRecordSeconds = 4.0;
// The capture happens at the next beat; a second after switching on covers it.
constexpr double kCaptureWindowSeconds = 1.0;
constexpr double kLongRunSeconds = 600.0;

int blocksFor (double seconds, double sampleRate) { return static_cast<int> (seconds * sampleRate / kBlock); }

double elapsedMicros (std::chrono::steady_clock::time_point begin)
{
	return std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now () - begin).count ();
}

long threadFaults ()
{
	rusage usage {};
	getrusage (RUSAGE_THREAD, &usage);
	return usage.ru_minflt + usage.ru_majflt;
}

// Wall time, and the thread's own CPU time, which leaves out the moments another process had the
// core (the machine may be shared).
struct BlockCost
{
	double micros = 0;
	double cpuMicros = 0;
	long faults = 0;
};

double threadCpuMicros ()
{
	timespec now {};
	clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
	return 1e6 * static_cast<double> (now.tv_sec) + 1e-3 * static_cast<double> (now.tv_nsec);
}

struct Summary
{
	std::vector<double> micros;
	std::vector<double> cpuMicros;
	long faults = 0;
	long blocksWithFaults = 0;
	long lastFaultingBlock = -1;

	void add (const BlockCost& cost)
	{
		if (cost.faults > 0)
			lastFaultingBlock = static_cast<long> (micros.size ());
		micros.push_back (cost.micros);
		cpuMicros.push_back (cost.cpuMicros);
		faults += cost.faults;
		blocksWithFaults += cost.faults > 0 ? 1 : 0;
	}
	static double percentile (std::vector<double> values, double p)
	{
		if (values.empty ())
			return 0;
		std::sort (values.begin (), values.end ());
		return values[static_cast<size_t> (p * static_cast<double> (values.size () - 1) + 0.5)];
	}
	void print (const char* name) const
	{
		std::printf ("%-26s blocks %7zu  wall p50 %7.2f p99 %8.2f max %9.2f us | cpu p50 %7.2f p99 %8.2f max %8.2f us"
		             " | faults %6ld in %5ld blocks (last: block %ld)\n",
		             name, micros.size (), percentile (micros, 0.5), percentile (micros, 0.99),
		             percentile (micros, 1.0), percentile (cpuMicros, 0.5), percentile (cpuMicros, 0.99),
		             percentile (cpuMicros, 1.0), faults, blocksWithFaults, lastFaultingBlock);
	}
};

class ColdInstance
{
public:
	ColdInstance (const std::shared_ptr<bw3host::Module>& module, double rate)
	: buffers (2, 2, kBlock)
	, sampleRate (rate)
	{
		std::string error;
		instance = bw3host::PluginInstance::create (module, runLoop, error);
		if (!instance)
		{
			std::fprintf (stderr, "%s\n", error.c_str ());
			std::exit (1);
		}
	}

	// Returns the time the setActive call took. Paced, the blocks come no faster than audio, as from
	// a real-time host's audio thread; unpaced, back to back, as in an offline render.
	BlockCost start (bool paced)
	{
		bw3host::ProcessingSetup setup;
		setup.sampleRate = sampleRate;
		setup.maxBlockSize = kBlock;
		instance->setupProcessing (setup);
		const double cpuBegin = threadCpuMicros ();
		const auto begin = std::chrono::steady_clock::now ();
		instance->setActive (true);
		const BlockCost activation {elapsedMicros (begin), threadCpuMicros () - cpuBegin, 0};
		instance->setProcessing (true);
		pacedFrom = paced ? std::chrono::steady_clock::now () : std::optional<std::chrono::steady_clock::time_point> ();
		instance->transport ().setSampleRate (sampleRate);
		instance->transport ().setTempo (kTempo);
		instance->transport ().setPlaying (true);
		return activation;
	}

	void switchSlotOn () { instance->inputChanges ().add (0, 0, 1.0); }

	// Until the capture the looper passes its input through unchanged.
	bool outputIsInput ()
	{
		for (Steinberg::int32 channel = 0; channel < 2; ++channel)
		{
			if (!std::equal (buffers.input (channel), buffers.input (channel) + kBlock, buffers.output (channel)))
				return false;
		}
		return true;
	}

	// Whether the timer ran since the last block.
	bool followsTimerTick () const { return timerRan; }

	BlockCost processBlock ()
	{
		for (Steinberg::int32 i = 0; i < kBlock; ++i)
		{
			const float sample = 0.5f * std::sin (0.001f * static_cast<float> (sampleCount + i));
			buffers.input (0)[i] = sample;
			buffers.input (1)[i] = -sample;
		}
		if (pacedFrom)
			std::this_thread::sleep_until (
			    *pacedFrom + std::chrono::duration_cast<std::chrono::steady_clock::duration> (
			                     std::chrono::duration<double> (static_cast<double> (sampleCount) / sampleRate)));
		sampleCount += kBlock;
		const long faultsBefore = threadFaults ();
		const double cpuBegin = threadCpuMicros ();
		const auto begin = std::chrono::steady_clock::now ();
		instance->process (buffers, kBlock);
		const double micros = elapsedMicros (begin);
		const double cpuEnd = threadCpuMicros ();
		const long faultsAfter = threadFaults ();
		// The timer's 10 ms ticks run on this thread too, outside the measured call, once per 10 ms of
		// audio processed. The host's log of delivered messages would grow for the whole run; only the
		// plug-in's memory counts.
		const auto audioMilliseconds =
		    static_cast<std::uint64_t> (static_cast<double> (sampleCount) * 1000 / sampleRate);
		timerRan = audioMilliseconds >= runLoop.nowMilliseconds () + kTimerMilliseconds;
		if (timerRan)
		{
			runLoop.advance (audioMilliseconds - runLoop.nowMilliseconds ());
			instance->messages ().clear ();
		}
		return {micros, cpuEnd - cpuBegin, faultsAfter - faultsBefore};
	}

private:
	static constexpr std::uint64_t kTimerMilliseconds = 10;

	bw3host::RunLoop runLoop;
	std::unique_ptr<bw3host::PluginInstance> instance;
	bw3host::AudioBuffers<float> buffers;
	double sampleRate;
	long sampleCount = 0;
	bool timerRan = false;
	std::optional<std::chrono::steady_clock::time_point> pacedFrom;
};

// The times of the setActive calls at one rate. The process's first also makes the code resident.
struct Activations
{
	std::vector<double> micros;
	std::vector<double> cpuMicros;

	void add (const BlockCost& cost)
	{
		micros.push_back (cost.micros);
		cpuMicros.push_back (cost.cpuMicros);
	}
	void print () const
	{
		std::printf ("setActive, %zu fresh instances: wall median %.2f max %.2f ms | cpu median %.2f max %.2f ms | "
		             "first: wall %.2f cpu %.2f ms\n",
		             micros.size (), 1e-3 * Summary::percentile (micros, 0.5), 1e-3 * Summary::percentile (micros, 1.0),
		             1e-3 * Summary::percentile (cpuMicros, 0.5), 1e-3 * Summary::percentile (cpuMicros, 1.0),
		             1e-3 * micros.front (), 1e-3 * cpuMicros.front ());
	}
};

// One instance plays ten minutes; the resident memory it adds, idle, active and after them.
void playTenMinutes (const std::shared_ptr<bw3host::Module>& module, double sampleRate, Activations& activations)
{
	// The block times are kept in memory reserved before the first reading.
	const int total = blocksFor (kLongRunSeconds, sampleRate);
	Summary tenMinutes;
	tenMinutes.micros.reserve (static_cast<size_t> (total));
	std::fill_n (std::back_inserter (tenMinutes.micros), total, 0.0);
	tenMinutes.micros.clear ();
	const double before = residentMegabytes ();
	ColdInstance longRun (module, sampleRate);
	const double idle = residentMegabytes () - before;
	activations.add (longRun.start (false));
	const double active = residentMegabytes () - before;
	for (int block = 0; block < total; ++block)
	{
		if (block == blocksFor (kRecordSeconds, sampleRate))
			longRun.switchSlotOn ();
		tenMinutes.add (longRun.processBlock ());
	}
	tenMinutes.print ("ten minutes");
	std::printf (
	    "resident memory of one instance at %.0f Hz: idle %.1f MB, active %.1f MB, after ten minutes %.1f MB\n",
	    sampleRate, idle, active, residentMegabytes () - before);
}

// Fresh instances record, capture and loop for a second.
bool captureInFreshInstances (const std::shared_ptr<bw3host::Module>& module, double sampleRate, int instances,
                              Activations& activations, std::FILE* trace)
{
	Summary recording;
	Summary capture;
	Summary captureBlock;
	Summary slowestBlock;
	for (int run = 0; run < instances; ++run)
	{
		ColdInstance cold (module, sampleRate);
		activations.add (cold.start (std::getenv ("BW3_COLD_BACK_TO_BACK") == nullptr));
		for (int block = 0; block < blocksFor (kRecordSeconds, sampleRate); ++block)
		{
			const bool afterTimer = block > 0 && cold.followsTimerTick ();
			const BlockCost cost = cold.processBlock ();
			recording.add (cost);
			if (trace)
				std::fprintf (trace, "%.0f %d %d %d %.3f %.3f %ld\n", sampleRate, run, block, afterTimer ? 1 : 0,
				              cost.micros, cost.cpuMicros, cost.faults);
		}
		cold.switchSlotOn ();
		BlockCost slowest;
		int slowestIndex = 0;
		int captureIndex = -1;
		for (int block = 0; block < blocksFor (kCaptureWindowSeconds, sampleRate); ++block)
		{
			const BlockCost cost = cold.processBlock ();
			capture.add (cost);
			if (captureIndex < 0 && !cold.outputIsInput ())
			{
				captureIndex = block;
				captureBlock.add (cost);
			}
			if (cost.cpuMicros > slowest.cpuMicros)
			{
				slowest = cost;
				slowestIndex = block;
			}
		}
		if (captureIndex < 0)
		{
			std::fprintf (stderr, "no capture within %.1f s of switching on\n", kCaptureWindowSeconds);
			return false;
		}
		if (getenv ("BW3_COLD_VERBOSE"))
			std::printf ("capture in block %d after switching on; slowest block %d: cpu %.1f us\n", captureIndex,
			             slowestIndex, slowest.cpuMicros);
		slowestBlock.add (slowest);
	}
	std::printf ("%d fresh instances, %.0f Hz, %d-sample blocks (budget %.0f us), slot 1 \"1 bar\" at %.0f bpm\n",
	             instances, sampleRate, kBlock, 1e6 * kBlock / sampleRate, kTempo);
	recording.print ("recording");
	capture.print ("first second of the loop");
	captureBlock.print ("capture block");
	slowestBlock.print ("slowest block of the second");
	return true;
}

} // namespace

int main (int argc, char** argv)
{
	const int instances = argc > 1 ? std::max (1, std::atoi (argv[1])) : 5;
	std::string error;
	auto module = bw3host::Module::load (argc > 2 ? argv[2] : BW3_BUNDLE_PATH, error);
	if (!module)
	{
		std::fprintf (stderr, "%s\n", error.c_str ());
		return 1;
	}

	// The clocks and counters are read once first: their own first use maps pages, which the
	// first block would be blamed for.
	threadFaults ();
	threadCpuMicros ();
	std::chrono::steady_clock::now ();

	const char* const tracePath = std::getenv ("BW3_COLD_TRACE");
	const std::unique_ptr<std::FILE, int (*) (std::FILE*)> trace (tracePath ? std::fopen (tracePath, "w") : nullptr,
	                                                              &std::fclose);
	const std::vector<double> rates = argc > 3
	                                      ? std::vector<double> {std::atof (argv[3])}
	                                      : std::vector<double> (std::begin (kSampleRates), std::end (kSampleRates));
	for (const double sampleRate : rates)
	{
		if (!(sampleRate > 0))
		{
			std::fprintf (stderr, "not a sample rate: %s\n", argv[3]);
			return 1;
		}
		Activations activations;
		playTenMinutes (module, sampleRate, activations);
		if (!captureInFreshInstances (module, sampleRate, instances, activations, trace.get ()))
			return 1;
		activations.print ();
	}
	return 0;
}
