// Any process context a host may hand over, block after block: sample rate, tempo, positions,
// cycle, time signature and flags, each either ordinary, a special value (infinities, NaN, zero,
// huge) or raw bits, together with parameter queues and block sizes from zero up to the maximum.
// Every block must come back with kResultOk and finite output for finite input; the sanitizers
// catch everything undefined on the way.

#include "fuzzhost.h"

#include "host/stereoblock.h"
#include "paramids.h"

#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <limits>

namespace {
using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace bw3;

constexpr int32 kMaxBlock = 2048;

// Reads the fuzzer's bytes; past the end every read gives zero.
class Bytes
{
public:
	// The reader keeps a pointer to the fuzzer's bytes and does not copy them, so they must
	// outlive it.
	Bytes (const std::uint8_t* bytes, size_t count)
	: data (bytes)
	, size (count)
	{}

	// Turns true once reads have used up every byte, including after a read that ran past the end.
	bool empty () const { return offset >= size; }

	template <typename T>
	T raw ()
	{
		// Bytes beyond the end stay zero: with three bytes left, raw<double> copies those three
		// and zeroes the other five.
		T value {};
		const size_t available = offset < size ? size - offset : 0;
		std::memcpy (&value, data + offset, available < sizeof (T) ? available : sizeof (T));
		// The offset moves by the full size even past the end, so each field keeps its place in
		// the stream and empty() becomes true.
		offset += sizeof (T);
		return value;
	}

	// Mostly values a host would send, often special ones, sometimes any bit pattern.
	double number (double typical)
	{
		constexpr double kInfinity = std::numeric_limits<double>::infinity ();
		static constexpr double kSpecial[] = {0.0,
		                                      -0.0,
		                                      kInfinity,
		                                      -kInfinity,
		                                      std::numeric_limits<double>::quiet_NaN (),
		                                      1e300,
		                                      -1e300,
		                                      std::numeric_limits<double>::denorm_min (),
		                                      4.9e18,
		                                      -1.0};
		// mode % 4 chooses: 0 an entry of kSpecial, 1 any bit pattern, 2 and 3 the typical value
		// scaled by a 16-bit fraction.
		const auto mode = raw<std::uint8_t> ();
		switch (mode % 4)
		{
			case 0: return kSpecial[raw<std::uint8_t> () % (sizeof (kSpecial) / sizeof (kSpecial[0]))];
			case 1: return raw<double> ();
			// The scale runs from 0 to just under twice typical; 16384 gives half, so 96000
			// becomes 48000.
			default: return typical * static_cast<double> (raw<std::uint16_t> ()) / 32768.0;
		}
	}
	int64 integer (int64 typical)
	{
		const auto mode = raw<std::uint8_t> ();
		// 1 gives raw bits; 0 gives an extreme, with bit 2 choosing max (mode 4) or min (mode 0);
		// the rest scale typical.
		if (mode % 4 == 1)
			return raw<int64> ();
		if (mode % 4 == 0)
			return mode & 4 ? std::numeric_limits<int64>::max () : std::numeric_limits<int64>::min ();
		// With typical 1 << 22 and a factor of at most 65535, the product stays far inside int64.
		return typical * raw<std::uint16_t> () / 32768;
	}

private:
	const std::uint8_t* data;
	size_t size;
	size_t offset = 0;
};

// Fields are read in a fixed order, so the same bytes always give the same context; the state
// flags take any bit pattern.
ProcessContext contextFrom (Bytes& bytes)
{
	ProcessContext context {};
	context.state = bytes.raw<uint32> ();
	context.sampleRate = bytes.number (96000.0);
	context.projectTimeSamples = bytes.integer (1 << 22);
	context.systemTime = bytes.integer (1 << 30);
	context.continousTimeSamples = bytes.integer (1 << 22);
	context.projectTimeMusic = bytes.number (64.0);
	context.barPositionMusic = bytes.number (64.0);
	context.cycleStartMusic = bytes.number (32.0);
	context.cycleEndMusic = bytes.number (64.0);
	context.tempo = bytes.number (240.0);
	context.timeSigNumerator = bytes.raw<int32> ();
	context.timeSigDenominator = bytes.raw<int32> ();
	context.samplesToNextClock = bytes.raw<int32> ();
	return context;
}

class ContextHost
{
public:
	static ContextHost& get ()
	{
		// Created once and never deleted, so the loaded bundle and running instance stay alive
		// across every input.
		static ContextHost* host = new ContextHost;
		return *host;
	}

	void runBlock (Bytes& bytes)
	{
		ProcessContext context = contextFrom (bytes);
		// Block sizes run from 0 to kMaxBlock (2048) inclusive, which is why the modulus is
		// kMaxBlock + 1.
		const int32 samples = bytes.raw<std::uint16_t> () % (kMaxBlock + 1);
		auto& changes = instance->inputChanges ();
		changes.clear ();
		// From zero to five parameter changes; ids go up to kParamCount + 1, two past the last
		// parameter, and each offset lies inside the block.
		for (int queue = bytes.raw<std::uint8_t> () % 6; queue > 0; --queue)
		{
			const auto id = static_cast<ParamID> (bytes.raw<std::uint8_t> () % (kParamCount + 2));
			const int32 offset = bytes.raw<std::uint16_t> () % (samples + 1);
			changes.add (id, offset, bytes.raw<std::uint16_t> () / 65535.0);
		}
		// The input is a finite sine, so any non-finite output must come from the processor.
		for (int c = 0; c < 2; ++c)
			for (int32 i = 0; i < samples; ++i)
				buffers.input (c)[i] = std::sin (0.01f * static_cast<float> (i + 7 * c));

		bw3host::StereoBlock block (buffers.inputPointers (), buffers.outputPointers ());
		// A byte whose low three bits are zero, one value in eight, leaves the host context out
		// entirely.
		ProcessContext* const given = (bytes.raw<std::uint8_t> () & 7) == 0 ? nullptr : &context;
		bw3fuzz::require (instance->processor ()->process (block.data (samples, &changes, nullptr, given)) == kResultOk,
		                  "process");
		for (int c = 0; c < 2; ++c)
			for (int32 i = 0; i < samples; ++i)
				bw3fuzz::require (std::isfinite (buffers.output (c)[i]), "finite output");
	}

	void tick ()
	{
		runLoop.advance (10);
		instance->messages ().clear ();
	}

private:
	ContextHost ()
	{
		std::string error;
		module = bw3host::Module::load (BW3_BUNDLE_PATH, error);
		bw3fuzz::require (module != nullptr, "bundle");
		instance = bw3host::PluginInstance::create (module, runLoop, error);
		bw3fuzz::require (instance != nullptr, "instance");
		bw3host::ProcessingSetup setup;
		setup.sampleRate = 48000.0;
		setup.maxBlockSize = kMaxBlock;
		// The processor is set up at 48000 Hz with kMaxBlock as its largest block, so every block
		// size runBlock picks stays within what was promised.
		bw3fuzz::require (instance->start (setup) == kResultOk, "start");
	}

	bw3host::RunLoop runLoop;
	std::shared_ptr<bw3host::Module> module;
	std::unique_ptr<bw3host::PluginInstance> instance;
	bw3host::AudioBuffers<float> buffers {2, 2, kMaxBlock};
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
	auto& host = ContextHost::get ();
	Bytes bytes (data, size);
	// At most sixteen blocks per input; once the bytes run out the loop stops, rather than feeding
	// blocks read entirely as zeros.
	for (int block = 0; block < 16 && !bytes.empty (); ++block)
		host.runBlock (bytes);
	host.tick ();
	return 0;
}
