// Brindlewave3 next to the reference delay, per block, with the caches emptied before every block
// as a DAW's audio thread finds them after the wait between two cycles (48 kHz, 512-sample blocks,
// 120 bpm, the transport rolling, a sine on both inputs). In a DAW each plug-in's block is charged
// mostly for the memory it touches, not for its instructions: this shows the same ratio as Ardour's
// statistics (bench/ardour/compare) with far less noise, and the warm figures beside it show what
// the caches add. The two plug-ins take turns, block by block, so that a busy machine slows both.
//
// Usage: bw3_evicted_bench [BLOCKS [LOOPER_BUNDLE [DELAY_BUNDLE]]]   (default 3000 blocks per scene
// of the bundles built here). Scenes: plain (recording), looping (slot 1 playing), bypass.

#include "host/module.h"
#include "host/plugininstance.h"
#include "host/runloop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/mman.h>

namespace {

constexpr double kRate = 48000.0;
constexpr Steinberg::int32 kBlock = 512;
constexpr int kSettleBlocks = 300; // more than a bar recorded before the first measured block
// Larger than any cache of the machines we run on.
constexpr size_t kEvictionBytes = size_t {32} << 20;
// Four times the largest first-level instruction cache among them.
constexpr size_t kCodeEvictionBytes = size_t {256} << 10;

class Timed
{
public:
	// `parameter`: the title of a parameter set to 1 once a bar is recorded, or empty.
	Timed (const std::string& bundle, const std::string& parameter)
	: buffers (2, 2, kBlock)
	{
		std::string error;
		auto module = bw3host::Module::load (bundle, error);
		if (module)
			instance = bw3host::PluginInstance::create (module, runLoop, error);
		if (!instance)
		{
			std::fprintf (stderr, "%s\n", error.c_str ());
			std::exit (1);
		}
		instance->start (bw3host::ProcessingSetup {kRate, kBlock});
		instance->transport ().setSampleRate (kRate);
		instance->transport ().setTempo (120);
		instance->transport ().setPlaying (true);
		for (int block = 0; block < kSettleBlocks; ++block)
			process ();
		for (Steinberg::int32 i = 0; !parameter.empty () && i < instance->parameterCount (); ++i)
		{
			const auto info = instance->parameterAt (i);
			if (info && info->title == parameter)
				instance->inputChanges ().add (info->id, 0, 1.0);
		}
		// A captured loop has been copied and plays on its own before the first measured block.
		for (int block = 0; block < kSettleBlocks; ++block)
			process ();
		micros.reserve (100000);
	}

	void measure () { micros.push_back (process ()); }

	void report (const char* name) const
	{
		std::printf (" %s mean %6.2f p50 %6.2f p90 %6.2f us |", name, mean (), percentile (0.5), percentile (0.9));
	}
	double mean () const
	{
		double sum = 0;
		for (double value : micros)
			sum += value;
		return micros.empty () ? 0 : sum / static_cast<double> (micros.size ());
	}
	void clear () { micros.clear (); }

private:
	double process ()
	{
		for (Steinberg::int32 i = 0; i < kBlock; ++i)
		{
			const auto sample =
			    static_cast<float> (0.5 * std::sin (2 * M_PI * 440 * static_cast<double> (played + i) / kRate));
			buffers.input (0)[i] = sample;
			buffers.input (1)[i] = sample;
		}
		played += kBlock;
		const auto begin = std::chrono::steady_clock::now ();
		instance->process (buffers, kBlock);
		const double elapsed =
		    std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now () - begin).count ();
		// The timer runs between blocks, as on a DAW's main thread, once per 10 ms of audio.
		const auto audioMilliseconds = static_cast<std::uint64_t> (static_cast<double> (played) * 1000 / kRate);
		if (audioMilliseconds >= runLoop.nowMilliseconds () + 10)
		{
			runLoop.advance (audioMilliseconds - runLoop.nowMilliseconds ());
			instance->messages ().clear ();
		}
		return elapsed;
	}
	double percentile (double p) const
	{
		if (micros.empty ())
			return 0;
		std::vector<double> sorted = micros;
		std::sort (sorted.begin (), sorted.end ());
		return sorted[static_cast<size_t> (p * static_cast<double> (sorted.size () - 1))];
	}

	bw3host::RunLoop runLoop;
	std::unique_ptr<bw3host::PluginInstance> instance;
	bw3host::AudioBuffers<float> buffers;
	long played = 0;
	std::vector<double> micros;
};

// Runs through a stretch of code larger than the instruction cache, then writes every line of a
// buffer larger than the data caches: a host's own work between two blocks leaves neither the
// plug-in's code nor its data in the caches near the core.
class Evictor
{
public:
	Evictor ()
	{
		void* const mapped =
		    mmap (nullptr, kCodeEvictionBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
		if (mapped == MAP_FAILED)
			return;
		auto* const bytes = static_cast<unsigned char*> (mapped);
		constexpr unsigned char kNop = 0x90;
		constexpr unsigned char kReturn = 0xC3;
		std::memset (bytes, kNop, kCodeEvictionBytes - 1);
		bytes[kCodeEvictionBytes - 1] = kReturn;
		if (mprotect (mapped, kCodeEvictionBytes, PROT_READ | PROT_EXEC) == 0)
			code = mapped;
	}
	~Evictor ()
	{
		if (code)
			munmap (code, kCodeEvictionBytes);
	}
	Evictor (const Evictor&) = delete;
	Evictor& operator= (const Evictor&) = delete;

	void run ()
	{
		if (code)
			reinterpret_cast<void (*) ()> (code) ();
		for (size_t i = 0; i < memory.size (); i += 64)
			++memory[i];
	}

private:
	void* code = nullptr;
	std::vector<unsigned char> memory = std::vector<unsigned char> (kEvictionBytes);
};

} // namespace

int main (int argc, char** argv)
{
	const int blocks = argc > 1 ? std::max (1, std::atoi (argv[1])) : 3000;
	const std::string looperBundle = argc > 2 ? argv[2] : BW3_BUNDLE_PATH;
	const std::string delayBundle = argc > 3 ? argv[3] : BW3_REFERENCE_DELAY_PATH;
	Evictor evictor;
	struct Scene
	{
		const char* name;
		const char* parameter;
	};
	for (const Scene& scene : {Scene {"plain", ""}, Scene {"looping", "Loop1"}, Scene {"bypass", "Bypass"}})
	{
		Timed looper (looperBundle, scene.parameter);
		Timed delay (delayBundle, "");
		for (const bool evicted : {true, false})
		{
			looper.clear ();
			delay.clear ();
			for (int block = 0; block < blocks; ++block)
			{
				for (Timed* plugin : {&looper, &delay})
				{
					if (evicted)
						evictor.run ();
					plugin->measure ();
				}
			}
			std::printf ("%-7s %-7s", scene.name, evicted ? "evicted" : "warm");
			looper.report ("Brindlewave3");
			delay.report ("Reference Delay");
			std::printf (" ratio of means %.2f\n", looper.mean () / delay.mean ());
		}
	}
	return 0;
}
