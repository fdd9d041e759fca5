// Renders the engine's output through the built bundle to WAV files, so that two builds can be
// compared byte for byte: every scene of the engine benchmarks (from the instance's first block on)
// and long renders with random parameter points on every parameter, random step edits and random
// block sizes, all from fixed seeds. Usage: bw3_engine_render FOLDER

#include "enginedriver.h"

#include "host/drumbass.h"
#include "host/wav.h"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using bw3bench::EngineDriver;
using bw3bench::Scene;

struct NamedScene
{
	const char* name;
	Scene scene;
};

// main renders kScenes[2] (looping) and kScenes[9] (heaviestHipass) by index at a 32-sample block,
// so reordering this list changes which scenes those files hold.
constexpr NamedScene kScenes[] = {
    {"bypass", Scene::kBypass},
    {"stopped", Scene::kStopped},
    {"looping", Scene::kLooping},
    {"gate", Scene::kGate},
    {"bitReducer", Scene::kBitReducer},
    {"autopan", Scene::kAutopan},
    {"hipass", Scene::kHipass},
    {"phaser", Scene::kPhaser},
    {"timeExpand", Scene::kTimeExpand},
    {"heaviestHipass", Scene::kHeaviestHipass},
    {"heaviestPhaser", Scene::kHeaviestPhaser},
};

// Output channels appended block by block.
class Recording : public bw3bench::BlockSink
{
public:
	explicit Recording (std::uint32_t sampleRate)
	{
		audio.sampleRate = sampleRate;
		audio.channels.resize (2);
	}

	void take (const bw3host::AudioBuffers<float>& buffers, Steinberg::int32 samples) override
	{
		// Only the first two output channels are kept, matching the two channels the WAV gets.
		for (size_t c = 0; c < 2; ++c)
		{
			const float* output = buffers.output (static_cast<std::int32_t> (c));
			audio.channels[c].insert (audio.channels[c].end (), output, output + samples);
		}
	}

	// On failure the path and the writer's error go to stderr, and the false return makes main's
	// exit status nonzero.
	bool write (const std::string& path) const
	{
		std::string error;
		if (bw3host::writeWav (path, audio, error))
			return true;
		std::fprintf (stderr, "%s: %s\n", path.c_str (), error.c_str ());
		return false;
	}

private:
	bw3host::Audio audio;
};

// A fresh driver for each file, with the sink set before enter, so the recording starts at the
// instance's first block and includes the blocks that bring it into the scene.
bool renderScene (const std::string& folder, const NamedScene& scene, double rate, Steinberg::int32 block)
{
	EngineDriver driver (rate, block);
	if (!driver.ready ())
	{
		std::fprintf (stderr, "%s\n", driver.error ().c_str ());
		return false;
	}
	Recording recording (static_cast<std::uint32_t> (rate));
	driver.setSink (&recording);
	driver.enter (scene.scene);
	// Four seconds of blocks after the scene is entered, truncated: 4 × 44100 / 512 = 344.5 gives
	// 344 blocks.
	const int blocks = static_cast<int> (4 * rate / block);
	for (int i = 1; i <= blocks; ++i)
	{
		driver.processBlock ();
		driver.runMainThreadWhenDue ();
	}
	// For example folder/looping-96000-32.wav.
	return recording.write (folder + "/" + scene.name + "-" + std::to_string (static_cast<int> (rate)) + "-" +
	                        std::to_string (block) + ".wav");
}

// A minute of a drum-and-bass input with the transport playing, random parameter points at random
// offsets on every parameter, now and then a step edit or a relocation, in blocks of random length.
template <typename Sample>
bool renderRandomAutomation (const std::string& folder, double rate, double seconds, unsigned seed)
{
	constexpr Steinberg::int32 kMaxBlock = 512;
	std::string error;
	bw3host::RunLoop runLoop;
	auto module = bw3host::Module::load (BW3_BUNDLE_PATH, error);
	auto instance = module ? bw3host::PluginInstance::create (module, runLoop, error) : nullptr;
	if (!instance)
	{
		std::fprintf (stderr, "%s\n", error.c_str ());
		return false;
	}
	bw3host::ProcessingSetup setup;
	setup.sampleRate = rate;
	setup.maxBlockSize = kMaxBlock;
	// Double-precision processing is requested exactly when Sample is double.
	setup.doublePrecision = sizeof (Sample) == sizeof (double);
	instance->start (setup);
	auto& transport = instance->transport ();
	transport.setSampleRate (rate);
	transport.setTempo (126);
	transport.setPlaying (true);

	bw3host::DrumBassSettings settings;
	settings.sampleRate = static_cast<std::uint32_t> (rate);
	settings.seconds = seconds;
	const bw3host::Audio input = bw3host::generateDrumBass (settings);
	const size_t total = input.frames ();

	// A fixed seed makes every parameter point, edit and block size the same from one run to the
	// next, so two builds see the same input.
	std::mt19937 random (seed);
	const auto uniform = [&random] (int low, int high) {
		return std::uniform_int_distribution<int> (low, high) (random);
	};
	const auto unit = [&random] () { return std::uniform_real_distribution<double> (0.0, 1.0) (random); };

	bw3host::AudioBuffers<Sample> buffers (2, 2, kMaxBlock);
	Recording recording (static_cast<std::uint32_t> (rate));
	bw3host::AudioBuffers<float> floatOutput (2, 2, kMaxBlock);
	const auto millisecondsPerTick = 10.0;
	double millisecondsDue = 0;
	for (size_t done = 0; done < total;)
	{
		// Each block is 1 to 512 samples long, cut short at the end of the input.
		const auto block = static_cast<Steinberg::int32> (std::min<size_t> (uniform (1, kMaxBlock), total - done));
		for (std::int32_t c = 0; c < 2; ++c)
		{
			for (Steinberg::int32 i = 0; i < block; ++i)
				buffers.input (c)[i] = static_cast<Sample> (input.channels[static_cast<size_t> (c)][done + i]);
		}
		// Bypass and the loop switches change less often than the rest, so that loops get to play.
		const int changes = uniform (0, 3);
		for (int k = 0; k < changes; ++k)
		{
			const auto id = static_cast<Steinberg::Vst::ParamID> (uniform (0, bw3::kParamCount - 1));
			// Bypass and the ids below kLoopSize pass only when uniform(0, 7) draws 0, one time in
			// eight.
			if ((id == bw3::kBypass || id < bw3::kLoopSize) && uniform (0, 7) != 0)
				continue;
			const int points = uniform (1, 3);
			for (int p = 0; p < points; ++p)
				instance->inputChanges ().add (id, uniform (0, block - 1), unit ());
		}
		// About one block in 100 sends a step edit, one in 1000 relocates to between 0 and 32 in
		// steps of 0.5, and one in 2000 toggles playback.
		if (uniform (0, 99) == 0)
			instance->sendToProcessor (
			    bw3host::stepValueMessage (uniform (0, 3), uniform (0, 3), uniform (0, 15), unit ()));
		if (uniform (0, 999) == 0)
			transport.locate (uniform (0, 64) * 0.5);
		if (uniform (0, 1999) == 0)
			transport.setPlaying (!transport.playing ());
		instance->process (buffers, block);
		// The output is converted to float so that one Recording serves both sample types.
		for (std::int32_t c = 0; c < 2; ++c)
		{
			for (Steinberg::int32 i = 0; i < block; ++i)
				floatOutput.output (c)[i] = static_cast<float> (buffers.output (c)[i]);
		}
		recording.take (floatOutput, block);
		done += static_cast<size_t> (block);
		// The run loop advances in 10 ms ticks and the remainder carries over: at 48 kHz a
		// 720-sample block adds 15 ms, so one tick runs now and 5 ms are kept.
		millisecondsDue += 1000.0 * block / rate;
		while (millisecondsDue >= millisecondsPerTick)
		{
			runLoop.advance (10);
			millisecondsDue -= millisecondsPerTick;
		}
	}
	return recording.write (folder + "/random-" + std::to_string (static_cast<int> (rate)) + "-" +
	                        (sizeof (Sample) == sizeof (double) ? "64" : "32") + ".wav");
}

} // namespace

int main (int argc, char** argv)
{
	if (argc != 2)
	{
		std::fprintf (stderr, "usage: %s FOLDER\n", argv[0]);
		return 2;
	}
	const std::string folder = argv[1];
	bool ok = true;
	for (const double rate : {44100.0, 96000.0})
	{
		for (const NamedScene& scene : kScenes)
			ok = renderScene (folder, scene, rate, 512) && ok;
		ok = renderRandomAutomation<float> (folder, rate, 60, 23) && ok;
	}
	// Small-block renders are made only for looping and heaviestHipass, at 96 kHz.
	ok = renderScene (folder, kScenes[2], 96000, 32) && ok;
	ok = renderScene (folder, kScenes[9], 96000, 32) && ok;
	// The only double-precision render: 30 seconds at 48 kHz with its own seed.
	ok = renderRandomAutomation<double> (folder, 48000, 30, 7) && ok;
	return ok ? 0 : 1;
}
