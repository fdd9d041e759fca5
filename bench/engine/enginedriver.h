#pragma once
// One instance of the built bundle, loaded and driven by the offline host, brought into one of the
// engine's states (a scene) and then processed block by block.

#include "host/message.h"
#include "host/module.h"
#include "host/plugininstance.h"
#include "host/renderer.h"
#include "host/runloop.h"
#include "paramids.h"

#include "pluginterfaces/vst/ivstmessage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace bw3bench {

using namespace Steinberg::Vst;
using bw3::kBypass;
using bw3::kLoopDryWet;
using bw3::kLoopFxOn;
using bw3::kLoopFxParam;
using bw3::kLoopFxType;
using bw3::kLoopOn;

enum class Scene
{
	kBypass,
	kStopped,
	kLooping,
	kGate,
	kBitReducer,
	kAutopan,
	kHipass,
	kPhaser,
	kTimeExpand,
	kHeaviestHipass,
	kHeaviestPhaser
};

// Receives every processed block's output, for renders that keep it.
class BlockSink
{
public:
	virtual ~BlockSink () = default;
	virtual void take (const bw3host::AudioBuffers<float>& buffers, Steinberg::int32 samples) = 0;
};

class EngineDriver
{
public:
	EngineDriver (double sampleRate, Steinberg::int32 block)
	: blockSize (block)
	, buffers (2, 2, block)
	{
		std::string error;
		module = bw3host::Module::load (BW3_BUNDLE_PATH, error);
		if (module)
			instance = bw3host::PluginInstance::create (module, runLoop, error);
		if (!instance)
		{
			message = error;
			return;
		}
		bw3host::ProcessingSetup setup;
		setup.sampleRate = sampleRate;
		setup.maxBlockSize = blockSize;
		instance->start (setup);
		instance->transport ().setSampleRate (sampleRate);
		instance->transport ().setTempo (128);
		for (int c = 0; c < 2; ++c)
		{
			for (Steinberg::int32 i = 0; i < blockSize; ++i)
				buffers.input (c)[i] = static_cast<float> (0.5 * std::sin (0.01 * i + c));
		}
	}

	bool ready () const { return instance != nullptr; }
	const std::string& error () const { return message; }

	void enter (Scene scene)
	{
		auto& transport = instance->transport ();
		transport.setPlaying (scene != Scene::kStopped);
		if (scene == Scene::kBypass)
			set (kBypass, 1);
		runSeconds (2.5); // more than a bar recorded
		if (scene == Scene::kBypass || scene == Scene::kStopped)
			return;
		set (kLoopOn, 1);
		runSeconds (1);
		const int effect = effectOf (scene);
		if (effect >= 0)
		{
			set (kLoopFxOn, 1);
			set (kLoopFxType, effect / 5.0);
			set (kLoopFxParam, 0.6);
			set (kLoopDryWet, 0.8);
		}
		if (scene == Scene::kHeaviestHipass || scene == Scene::kHeaviestPhaser)
		{
			for (int slot = 0; slot < 4; ++slot)
			{
				for (int track = 0; track < 4; ++track)
				{
					for (int step = 0; step < 16; ++step)
						setStep (slot, track, step, 0.1 + 0.05 * ((step * 7 + track) % 16));
					runBlocks (1); // the hand-over queue takes sixteen edits at a time
				}
			}
		}
		runSeconds (1);
	}

	void processBlock ()
	{
		instance->process (buffers, blockSize);
		processedSamples += blockSize;
		if (sink)
			sink->take (buffers, blockSize);
	}
	void setSink (BlockSink* receiver) { sink = receiver; }
	bw3host::Transport& transport () { return instance->transport (); }

	// The processor's 10 ms timer drains the oscilloscope ring on the main thread, as in a host: the
	// run loop's clock follows the audio processed, so the timer fires once per 10 ms of it.
	bool mainThreadDue () const { return audioMilliseconds () >= runLoop.nowMilliseconds () + kTimerMilliseconds; }
	// The host's log of the messages it delivered would grow for the whole run; nothing here reads it.
	void runMainThread ()
	{
		runLoop.advance (audioMilliseconds () - runLoop.nowMilliseconds ());
		instance->messages ().clear ();
	}
	void runMainThreadWhenDue ()
	{
		if (mainThreadDue ())
			runMainThread ();
	}

private:
	static int effectOf (Scene scene)
	{
		switch (scene)
		{
			case Scene::kGate: return 0;
			case Scene::kBitReducer: return 1;
			case Scene::kAutopan: return 2;
			case Scene::kHipass:
			case Scene::kHeaviestHipass: return 3;
			case Scene::kPhaser:
			case Scene::kHeaviestPhaser: return 4;
			case Scene::kTimeExpand: return 5;
			default: return -1;
		}
	}

	void set (ParamID id, double value) { instance->inputChanges ().add (id, 0, value); }

	void setStep (int slot, int track, int step, double value)
	{
		Steinberg::FUnknownPtr<IConnectionPoint> processor (instance->component ());
		if (processor)
			processor->notify (bw3host::stepValueMessage (slot, track, step, value));
	}

	void runBlocks (int count)
	{
		for (int i = 0; i < count; ++i)
		{
			processBlock ();
			runMainThreadWhenDue ();
		}
	}
	void runSeconds (double seconds)
	{
		runBlocks (static_cast<int> (seconds * instance->setup ().sampleRate / blockSize) + 1);
	}

	static constexpr std::uint64_t kTimerMilliseconds = 10;

	std::uint64_t audioMilliseconds () const
	{
		return static_cast<std::uint64_t> (static_cast<double> (processedSamples) * 1000 /
		                                   instance->setup ().sampleRate);
	}

	Steinberg::int32 blockSize;
	std::int64_t processedSamples = 0;
	bw3host::RunLoop runLoop;
	std::shared_ptr<bw3host::Module> module;
	std::unique_ptr<bw3host::PluginInstance> instance;
	bw3host::AudioBuffers<float> buffers;
	std::string message;
	BlockSink* sink = nullptr;
};

} // namespace bw3bench
