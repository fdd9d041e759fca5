// Any bytes as a VST 2 chunk, given to the bundle through its VST 2 entry: no crash, no sanitizer
// report, every parameter stays normalized, and the chunk the effect then saves is whole, with
// both states well formed.

#include "fuzzhost.h"

#include "chunk.h"
#include "host/vst2effect.h"
#include "host/vst2module.h"

#include <algorithm>

namespace {

using bw3fuzz::require;

class Vst2FuzzHost
{
public:
	static constexpr std::int32_t kBlockSize = 64;

	static Vst2FuzzHost& get ()
	{
		static Vst2FuzzHost* host = new Vst2FuzzHost;
		return *host;
	}

	bw3host::Vst2Effect& effect () { return *vst2Effect; }

	void processBlock () { vst2Effect->process (buffers.inputPointers (), buffers.outputPointers (), kBlockSize); }

private:
	Vst2FuzzHost ()
	{
		std::string error;
		module = bw3host::Vst2Module::load (BW3_BUNDLE_PATH, error);
		require (module != nullptr, "bundle");
		vst2Effect = bw3host::Vst2Effect::create (module, error);
		require (vst2Effect != nullptr, "effect");
		require (vst2Effect->resume (44100, kBlockSize), "resume");
		vst2Effect->transport ().setPlaying (true);
	}

	std::shared_ptr<bw3host::Vst2Module> module;
	std::unique_ptr<bw3host::Vst2Effect> vst2Effect;
	bw3host::AudioBuffers<float> buffers {2, 2, kBlockSize};
};

// Bytes that are not a chunk of ours almost never pass its hash. An odd first byte makes the rest a
// chunk of ours: the next two bytes give the processor part's size, the remainder is the controller's.
bw3host::Bytes chunkOf (const std::uint8_t* data, size_t size)
{
	if (size < 3 || (data[0] & 1) == 0)
		return bw3host::Bytes (data, data + size);
	const size_t processorSize = std::min<size_t> (size - 3, data[1] | static_cast<size_t> (data[2]) << 8);
	const std::uint8_t* processor = data + 3;
	return Steinberg::Vst::Vst2Chunk::pack (std::vector<std::uint8_t> (processor, processor + processorSize),
	                                        std::vector<std::uint8_t> (processor + processorSize, data + size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
	auto& host = Vst2FuzzHost::get ();
	bw3host::Vst2Effect& effect = host.effect ();
	effect.setChunk (chunkOf (data, size));
	host.processBlock ();
	effect.dispatch (vst2::effEditIdle);
	for (std::int32_t i = 0; i < effect.effect ()->numParams; ++i)
		bw3fuzz::requireUnit (effect.getParameter (i), "parameter value");

	const bw3host::Bytes saved = effect.chunk ();
	Steinberg::Vst::Vst2ChunkParts parts;
	require (Steinberg::Vst::Vst2Chunk::unpack (saved.data (), saved.size (), parts), "saved chunk");
	bw3fuzz::requireWellFormedProcessorState (parts.processor, parts.processorSize);
	bw3fuzz::requireWellFormedControllerState (parts.controller, parts.controllerSize);
	return 0;
}
