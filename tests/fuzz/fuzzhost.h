#pragma once
// One plug-in instance from the built bundle for all inputs of a fuzz run, processing blocks with
// the transport running, and the checks every input must pass: whatever a stream or payload holds,
// every stored value stays within its range. A failed check traps, which libFuzzer reports.

#include "host/message.h"
#include "host/module.h"
#include "host/plugininstance.h"
#include "host/runloop.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/common/memorystream.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>

namespace bw3fuzz {

inline void require (bool condition, const char* what)
{
	if (condition)
		return;
	std::fprintf (stderr, "broken: %s\n", what);
	__builtin_trap ();
}

inline Steinberg::IPtr<Steinberg::MemoryStream> streamOf (const std::uint8_t* data, size_t size)
{
	auto stream = Steinberg::owned (new Steinberg::MemoryStream);
	Steinberg::int32 written = 0;
	if (size > 0)
		stream->write (const_cast<std::uint8_t*> (data), static_cast<Steinberg::int32> (size), &written);
	stream->seek (0, Steinberg::IBStream::kIBSeekSet, nullptr);
	return stream;
}

inline void requireUnit (double value, const char* what) { require (value >= 0.0 && value <= 1.0, what); }
inline void requireFlag (std::int16_t value, const char* what) { require (value == 0 || value == 1, what); }

template <typename T>
T readAt (const std::uint8_t* bytes, size_t& offset)
{
	T value {};
	std::memcpy (&value, bytes + offset, sizeof (T));
	offset += sizeof (T);
	return value;
}

// A processor state as this plug-in writes it: version 3, 2450 bytes, every value in its range.
inline void requireWellFormedProcessorState (const std::uint8_t* state, size_t size)
{
	require (size == 2450, "state size");
	size_t offset = 0;
	require (readAt<std::uint64_t> (state, offset) == 3, "version");
	for (int value = 0; value < 36; ++value)
		requireUnit (readAt<float> (state, offset), "slot value");
	for (int s = 0; s < 4; ++s)
	{
		require (readAt<std::int32_t> (state, offset) == 4, "track count");
		for (int t = 0; t < 4; ++t)
		{
			requireFlag (readAt<std::int16_t> (state, offset), "has data");
			requireFlag (readAt<std::int16_t> (state, offset), "active");
			const double speed = readAt<double> (state, offset);
			require (speed >= 0.25 && speed <= 1.0, "speed");
			for (int step = 0; step < 16; ++step)
				requireUnit (readAt<double> (state, offset), "step value");
		}
	}
	for (int selection = 0; selection < 6; ++selection)
		requireUnit (readAt<float> (state, offset), "selection");
	requireFlag (readAt<std::int16_t> (state, offset), "bypass");
	const double follow = readAt<double> (state, offset);
	require (follow == 0.0 || follow == 1.0, "follow");
	require (readAt<double> (state, offset) == 0.0, "program");
}

// The controller's own state: version 3 and five normalized values, 48 bytes.
inline void requireWellFormedControllerState (const std::uint8_t* state, size_t size)
{
	require (size == 48, "controller state size");
	size_t offset = 0;
	require (readAt<std::uint64_t> (state, offset) == 3, "controller state version");
	for (int value = 0; value < 5; ++value)
		requireUnit (readAt<double> (state, offset), "controller state value");
}

// Any plug-in's parameters hold normalized values.
inline void requireNormalizedParameters (Steinberg::Vst::IEditController& controller)
{
	for (Steinberg::int32 i = 0; i < controller.getParameterCount (); ++i)
	{
		Steinberg::Vst::ParameterInfo info {};
		require (controller.getParameterInfo (i, info) == Steinberg::kResultOk, "parameter info");
		requireUnit (controller.getParamNormalized (info.id), "parameter value");
	}
}

class FuzzHost
{
public:
	static constexpr Steinberg::int32 kBlockSize = 64;

	// Kept for the whole run (and reachable, so leak checks stay quiet).
	static FuzzHost& get ()
	{
		static FuzzHost* host = new FuzzHost;
		return *host;
	}

	bw3host::PluginInstance& plugin () { return *instance; }
	bw3host::RunLoop& loop () { return runLoop; }

	void processBlock ()
	{
		for (int c = 0; c < 2; ++c)
			for (Steinberg::int32 i = 0; i < kBlockSize; ++i)
				buffers.input (c)[i] = std::sin (0.01f * static_cast<float> (i + c));
		require (instance->process (buffers, kBlockSize) == Steinberg::kResultOk, "process");
	}

	// The processor's state is well formed and every value in it is in range.
	void checkProcessorState ()
	{
		bw3host::Bytes state;
		require (instance->getProcessorState (state), "getState");
		requireWellFormedProcessorState (state.data (), state.size ());
	}

	// Every controller parameter holds a normalized value.
	void checkControllerParameters () { requireNormalizedParameters (*instance->controller ()); }

private:
	FuzzHost ()
	{
		std::string error;
		module = bw3host::Module::load (BW3_BUNDLE_PATH, error);
		require (module != nullptr, "bundle");
		instance = bw3host::PluginInstance::create (module, runLoop, error);
		require (instance != nullptr, "instance");
		bw3host::ProcessingSetup setup;
		setup.maxBlockSize = kBlockSize;
		require (instance->start (setup) == Steinberg::kResultOk, "start");
		instance->transport ().setPlaying (true);
	}

	bw3host::RunLoop runLoop;
	std::shared_ptr<bw3host::Module> module;
	std::unique_ptr<bw3host::PluginInstance> instance;
	bw3host::AudioBuffers<float> buffers {2, 2, kBlockSize};
};

} // namespace bw3fuzz
