#pragma once
// A plug-in instance from the built bundle, with helpers to build, read and apply processor state
// streams byte by byte and to drive blocks and messages, for the state and message tests.

#include "host/message.h"
#include "host/module.h"
#include "host/plugininstance.h"
#include "host/runloop.h"

#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace bw3test {

using Bytes = bw3host::Bytes;

// Little-endian stream bytes, built field by field.
class StreamBuilder
{
public:
	template <typename T>
	StreamBuilder& add (T value)
	{
		const auto* raw = reinterpret_cast<const std::uint8_t*> (&value);
		bytes.insert (bytes.end (), raw, raw + sizeof (T));
		return *this;
	}
	StreamBuilder& addBool (bool value) { return add<std::int16_t> (value ? 1 : 0); }

	Bytes bytes;
};

template <typename T>
T valueAt (const Bytes& bytes, size_t offset)
{
	T value {};
	EXPECT_LE (offset + sizeof (T), bytes.size ());
	if (offset + sizeof (T) <= bytes.size ())
		std::memcpy (&value, bytes.data () + offset, sizeof (T));
	return value;
}

template <typename T>
void putValue (Bytes& bytes, size_t offset, T value)
{
	ASSERT_LE (offset + sizeof (T), bytes.size ());
	std::memcpy (bytes.data () + offset, &value, sizeof (T));
}

// The first offset at which two streams differ (the shorter length when one is a prefix), or -1.
inline long firstDifference (const Bytes& a, const Bytes& b)
{
	const size_t common = std::min (a.size (), b.size ());
	for (size_t i = 0; i < common; ++i)
		if (a[i] != b[i])
			return static_cast<long> (i);
	return a.size () == b.size () ? -1 : static_cast<long> (common);
}

// Offsets in the version 3 processor state.
namespace StateOffsets {
constexpr size_t kSlots = 8;
constexpr size_t kSlotSize = 36;
constexpr size_t kSequencers = 152;
constexpr size_t kSequencerSize = 564;
constexpr size_t kTrackSize = 140;
constexpr size_t kSeqLoopSelect = 2408;
constexpr size_t kSeqParamSelect = 2412;
constexpr size_t kTabSelect = 2416;
constexpr size_t kViewSize = 2420;
constexpr size_t kButtonMode = 2424;
constexpr size_t kScopeSpeed = 2428;
constexpr size_t kBypass = 2432;
constexpr size_t kSeqFollow = 2434;
constexpr size_t kProgram = 2442;
constexpr size_t kSize = 2450;

constexpr size_t slotField (int slot, int field) { return kSlots + kSlotSize * slot + 4 * field; }
constexpr size_t track (int sequencer, int index)
{
	return kSequencers + kSequencerSize * sequencer + 4 + kTrackSize * index;
}
constexpr size_t step (int sequencer, int index, int s) { return track (sequencer, index) + 12 + 8 * s; }
} // namespace StateOffsets

class PluginFixture : public ::testing::Test
{
protected:
	void SetUp () override
	{
		std::string error;
		module = bw3host::Module::load (BW3_BUNDLE_PATH, error);
		ASSERT_TRUE (module) << error;
		instance = createInstance ();
		ASSERT_TRUE (instance);
	}

	std::unique_ptr<bw3host::PluginInstance> createInstance ()
	{
		std::string error;
		auto created = bw3host::PluginInstance::create (module, runLoop, error);
		EXPECT_TRUE (created) << error;
		return created;
	}

	static Bytes stateOf (bw3host::PluginInstance& plugin)
	{
		Bytes bytes;
		EXPECT_TRUE (plugin.getProcessorState (bytes));
		return bytes;
	}
	Bytes state () { return stateOf (*instance); }

	static Steinberg::tresult setStateOf (bw3host::PluginInstance& plugin, const Bytes& bytes)
	{
		auto stream = Steinberg::owned (new Steinberg::MemoryStream);
		Steinberg::int32 written = 0;
		stream->write (const_cast<std::uint8_t*> (bytes.data ()), static_cast<Steinberg::int32> (bytes.size ()),
		               &written);
		stream->seek (0, Steinberg::IBStream::kIBSeekSet, nullptr);
		return plugin.component ()->setState (stream);
	}
	Steinberg::tresult setState (const Bytes& bytes) { return setStateOf (*instance, bytes); }

	Steinberg::tresult setComponentState (const Bytes& bytes)
	{
		auto stream = Steinberg::owned (new Steinberg::MemoryStream);
		Steinberg::int32 written = 0;
		stream->write (const_cast<std::uint8_t*> (bytes.data ()), static_cast<Steinberg::int32> (bytes.size ()),
		               &written);
		stream->seek (0, Steinberg::IBStream::kIBSeekSet, nullptr);
		return instance->controller ()->setComponentState (stream);
	}

	// Starts processing at 44.1 kHz with the transport stopped.
	void startProcessing (Steinberg::int32 blockSize = 512)
	{
		bw3host::ProcessingSetup setup;
		setup.maxBlockSize = blockSize;
		ASSERT_EQ (instance->start (setup), Steinberg::kResultOk);
		buffers = std::make_unique<bw3host::AudioBuffers<float>> (2, 2, blockSize);
	}

	// One block of constant input; the host's queued parameter changes go with it.
	void processBlock (Steinberg::int32 samples, float input = 0.f)
	{
		for (int c = 0; c < 2; ++c)
			std::fill (buffers->input (c), buffers->input (c) + samples, input);
		ASSERT_EQ (instance->process (*buffers, samples), Steinberg::kResultOk);
	}

	void setParam (Steinberg::Vst::ParamID id, double value) { instance->inputChanges ().add (id, 0, value); }

	// Sends a message from the controller's side and delivers it.
	Steinberg::tresult sendToProcessor (const Steinberg::IPtr<bw3host::Message>& message)
	{
		const Steinberg::tresult result = instance->sendToProcessor (message);
		runLoop.pump ();
		return result;
	}

	// Calls the processor's notify directly, for its answer.
	Steinberg::tresult notifyProcessor (const Steinberg::IPtr<bw3host::Message>& message)
	{
		Steinberg::FUnknownPtr<Steinberg::Vst::IConnectionPoint> processor (instance->component ());
		return processor ? processor->notify (message) : Steinberg::kNoInterface;
	}

	// Declared first so that it outlives the instances, which borrow it.
	bw3host::RunLoop runLoop;
	std::shared_ptr<bw3host::Module> module;
	std::unique_ptr<bw3host::PluginInstance> instance;
	std::unique_ptr<bw3host::AudioBuffers<float>> buffers;
};

} // namespace bw3test
