#pragma once
// Drives the built bundle's loop engine block by block with a known input, and keeps every output
// sample together with the host's song position in samples, which the processor's beat grid
// follows, so that a test can name which input sample appears at which output sample.

#include "host/message.h"
#include "host/module.h"
#include "host/plugininstance.h"
#include "host/renderer.h"
#include "host/runloop.h"
#include "paramids.h"

#include <gtest/gtest.h>

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bw3test {

// The grid at the engines' default 120 bpm and 44.1 kHz.
constexpr int64_t kBeat = 22050;
constexpr int64_t kBar = 4 * kBeat;
// 100,352: more than a bar recorded, between two beats.
constexpr int64_t kSwitchAt = 196 * 512;

struct Frame
{
	float left;
	float right;
};

// Input sample n is n + 1 on the left and −(n + 1) on the right: every sample names itself, and
// the untouched, zero-filled loop buffer is told apart from any recorded sample.
inline Frame counterInput (int64_t n)
{
	const auto value = static_cast<float> (n + 1);
	return {value, -value};
}

inline Frame constantInput (int64_t) { return {1.f, 1.f}; }

// The input sample that `value` names (the inverse of counterInput).
inline int64_t inputIndexOf (float value) { return static_cast<int64_t> (std::lround (value)) - 1; }

// The beats where a host puts them: beat n on the first sample at or after n × samples per beat,
// worked out in integers (the tempo in hundredths of a bpm), so that no rounding enters the
// expectation.
struct HostBeats
{
	HostBeats (double sampleRate, double tempo)
	: rate (std::llround (sampleRate))
	, hundredths (std::llround (tempo * 100))
	{}

	// The first sample at or after `fraction` × `beats` (a fraction of a beat, e.g. 1/4 for sixteenths).
	int64_t sampleOf (int64_t beats, int64_t fraction = 1) const
	{
		const int64_t numerator = beats * 6000 * rate;
		const int64_t denominator = hundredths * fraction;
		return (numerator + denominator - 1) / denominator;
	}
	// The first beat at or after sample `from`.
	int64_t beatFrom (int64_t from) const
	{
		int64_t n = from * hundredths / (6000 * rate);
		while (sampleOf (n) < from)
			++n;
		return sampleOf (n);
	}

	int64_t rate;
	int64_t hundredths;
};

struct EngineOptions
{
	double sampleRate = 44100.0;
	Steinberg::int32 blockSize = 512;
	bool doublePrecision = false;
	bool mono = false;
	double tempo = 120.0;
};

class EngineTest : public ::testing::Test
{
protected:
	using ParamID = Steinberg::Vst::ParamID;

	void SetUp () override
	{
		std::string error;
		module = bw3host::Module::load (BW3_BUNDLE_PATH, error);
		ASSERT_TRUE (module) << error;
		instance = bw3host::PluginInstance::create (module, runLoop, error);
		ASSERT_TRUE (instance) << error;
	}

	// A fresh instance and recording, for tables of cases inside one test.
	void restart (const EngineOptions& engineOptions = {})
	{
		instance.reset ();
		outLeft.clear ();
		outRight.clear ();
		blocks.clear ();
		floats.reset ();
		doubles.reset ();
		std::string error;
		instance = bw3host::PluginInstance::create (module, runLoop, error);
		ASSERT_TRUE (instance) << error;
		startEngine (engineOptions);
	}

	void startEngine (const EngineOptions& engineOptions = {})
	{
		options = engineOptions;
		if (options.mono)
		{
			ASSERT_EQ (
			    instance->setBusArrangements (Steinberg::Vst::SpeakerArr::kMono, Steinberg::Vst::SpeakerArr::kMono),
			    Steinberg::kResultOk);
		}
		bw3host::ProcessingSetup setup;
		setup.sampleRate = options.sampleRate;
		setup.maxBlockSize = options.blockSize;
		setup.doublePrecision = options.doublePrecision;
		ASSERT_EQ (instance->start (setup), Steinberg::kResultOk);
		transport ().setSampleRate (options.sampleRate);
		transport ().setTempo (options.tempo);
		channels = options.mono ? 1 : 2;
	}

	bw3host::Transport& transport () { return instance->transport (); }
	double samplesPerBeat () { return transport ().samplesPerBeat (); }

	// The value reaches the processor with the next block.
	void setParam (ParamID id, double value) { instance->inputChanges ().add (id, 0, value); }
	// Normalized value of entry `index` of an n-entry list.
	static double listValue (int index, int entries) { return static_cast<double> (index) / (entries - 1); }
	void setLoopSize (int slot, int sizeIndex) { setParam (bw3::kLoopSize + slot, listValue (sizeIndex, 12)); }
	void switchLoop (int slot, bool on) { setParam (bw3::kLoopOn + slot, on ? 1.0 : 0.0); }
	void setEffect (int slot, int type, double x)
	{
		setParam (bw3::kLoopFxOn + slot, 1.0);
		setParam (bw3::kLoopFxType + slot, listValue (type, 6));
		setParam (bw3::kLoopFxParam + slot, x);
	}

	// A step edit from the editor: the track gets the value and becomes active.
	void setStep (int slot, int track, int step, double value)
	{
		Steinberg::FUnknownPtr<Steinberg::Vst::IConnectionPoint> processor (instance->component ());
		ASSERT_TRUE (processor);
		EXPECT_EQ (processor->notify (bw3host::stepValueMessage (slot, track, step, value)), Steinberg::kResultOk);
	}
	void setTrack (int slot, int track, double value)
	{
		for (int step = 0; step < 16; ++step)
			setStep (slot, track, step, value);
	}

	// Processes `samples` more samples in blocks of the configured size.
	void run (int64_t samples)
	{
		while (samples > 0)
		{
			const auto length = static_cast<Steinberg::int32> (std::min<int64_t> (samples, options.blockSize));
			processBlock (length);
			samples -= length;
		}
	}
	void runTo (int64_t sampleIndex) { run (sampleIndex - processed ()); }
	void processBlock (Steinberg::int32 length)
	{
		const Steinberg::Vst::ProcessContext context = transport ().context ();
		blocks.push_back ({processed (), context.projectTimeSamples});
		if (options.doublePrecision)
			processWith (doubleBuffers (), length);
		else
			processWith (floatBuffers (), length);
	}

	int64_t processed () const { return static_cast<int64_t> (outLeft.size ()); }

	// The song position in samples of output sample n, as the host gave it (the processor's grid).
	int64_t gridOf (int64_t n) const
	{
		for (auto block = blocks.rbegin (); block != blocks.rend (); ++block)
		{
			if (block->start <= n)
				return block->grid + (n - block->start);
		}
		return -1;
	}
	// First output sample at or after n whose grid position is a multiple of `length`.
	int64_t nextMultiple (int64_t n, int64_t length) const
	{
		while (gridOf (n) % length != 0)
			++n;
		return n;
	}

	int64_t fadeLength () const { return static_cast<int64_t> (options.sampleRate / 100); }

	// Output samples [from, to) equal the input samples `delay` earlier, both channels, exactly.
	::testing::AssertionResult delayed (int64_t from, int64_t to, int64_t delay) const
	{
		if (to > processed ())
			return ::testing::AssertionFailure () << "only " << processed () << " samples processed";
		for (int64_t t = from; t < to; ++t)
		{
			const Frame expected = input (t - delay);
			if (outLeft[t] != expected.left || outRight[t] != expected.right)
				return ::testing::AssertionFailure ()
				       << "output " << t << " is (" << outLeft[t] << ", " << outRight[t] << "), input " << t - delay
				       << " is (" << expected.left << ", " << expected.right << ")";
		}
		return ::testing::AssertionSuccess ();
	}
	::testing::AssertionResult passesThrough (int64_t from, int64_t to) const { return delayed (from, to, 0); }

	// The loop was captured at c: the output is the input up to c, and fades from it at c + 1.
	::testing::AssertionResult capturedAt (int64_t c) const
	{
		if (c < 1 || c + 1 >= processed ())
			return ::testing::AssertionFailure () << "capture " << c << " outside the run";
		if (outLeft[c - 1] != input (c - 1).left || outLeft[c] != input (c).left)
			return ::testing::AssertionFailure () << "already looping at " << c;
		if (outLeft[c + 1] == input (c + 1).left)
			return ::testing::AssertionFailure () << "still the input at " << c + 1;
		return ::testing::AssertionSuccess ();
	}

	// The loop engine's read position, replayed: from output sample `start` on, playPos starts at
	// `position` and wraps at `length`; loop-buffer index i holds input sample base + i.
	struct Playback
	{
		int64_t start;
		int64_t base;
		double position;
		double length;
		double rate = 1.0;
		bool reverse = false;
	};
	// A loop shorter than a beat switched on at output sample `start` plays from the position inside
	// its current cycle of the exact length: live until its first wrap.
	Playback startedAtOnce (int64_t start, double length) const
	{
		const double phase = std::fmod (static_cast<double> (gridOf (start)), length);
		return {start, start - static_cast<int64_t> (phase), phase, length};
	}
	// Output samples [start, start + count) are the loop buffer at the replayed read positions,
	// except during the crossfades after the start and after each wrap.
	::testing::AssertionResult playsLoop (const Playback& loop, int64_t count) const
	{
		if (loop.start + count > processed ())
			return ::testing::AssertionFailure () << "only " << processed () << " samples processed";
		double position = loop.position;
		int64_t fadeEnd = loop.start + fadeLength ();
		for (int64_t t = loop.start; t < loop.start + count; ++t)
		{
			if (!loop.reverse && position >= loop.length)
			{
				position -= loop.length;
				fadeEnd = t + fadeLength ();
			}
			if (loop.reverse && position < 0)
			{
				position += loop.length - 1;
				fadeEnd = t + fadeLength ();
			}
			const auto index = static_cast<int64_t> (position);
			position += loop.reverse ? -loop.rate : loop.rate;
			if (t < fadeEnd)
				continue;
			const Frame expected = input (loop.base + index);
			if (outLeft[t] != expected.left || outRight[t] != expected.right)
				return ::testing::AssertionFailure ()
				       << "output " << t << " is (" << outLeft[t] << ", " << outRight[t] << "), loop index " << index
				       << " holds (" << expected.left << ", " << expected.right << ")";
		}
		return ::testing::AssertionSuccess ();
	}

	bw3host::RunLoop runLoop;
	std::shared_ptr<bw3host::Module> module;
	std::unique_ptr<bw3host::PluginInstance> instance;
	std::function<Frame (int64_t)> input = counterInput;
	// Called with true right before and with false right after each block is processed.
	std::function<void (bool)> aroundProcess;
	std::vector<float> outLeft;
	std::vector<float> outRight;
	EngineOptions options;

private:
	struct Block
	{
		int64_t start;
		int64_t grid;
	};

	template <typename Sample>
	void processWith (bw3host::AudioBuffers<Sample>& buffers, Steinberg::int32 length)
	{
		const int64_t first = processed ();
		for (Steinberg::int32 i = 0; i < length; ++i)
		{
			const Frame frame = input (first + i);
			buffers.input (0)[i] = frame.left;
			if (channels > 1)
				buffers.input (1)[i] = frame.right;
		}
		if (aroundProcess)
			aroundProcess (true);
		const Steinberg::tresult result = instance->process (buffers, length);
		if (aroundProcess)
			aroundProcess (false);
		ASSERT_EQ (result, Steinberg::kResultOk);
		for (Steinberg::int32 i = 0; i < length; ++i)
		{
			outLeft.push_back (static_cast<float> (buffers.output (0)[i]));
			outRight.push_back (static_cast<float> (buffers.output (channels > 1 ? 1 : 0)[i]));
		}
	}

	bw3host::AudioBuffers<float>& floatBuffers ()
	{
		if (!floats)
			floats = std::make_unique<bw3host::AudioBuffers<float>> (channels, channels, options.blockSize);
		return *floats;
	}
	bw3host::AudioBuffers<double>& doubleBuffers ()
	{
		if (!doubles)
			doubles = std::make_unique<bw3host::AudioBuffers<double>> (channels, channels, options.blockSize);
		return *doubles;
	}

	Steinberg::int32 channels = 2;
	std::vector<Block> blocks;
	std::unique_ptr<bw3host::AudioBuffers<float>> floats;
	std::unique_ptr<bw3host::AudioBuffers<double>> doubles;
};

} // namespace bw3test
