/*
 * Builds and checks the framed VST 2 chunk laid out in chunk.h. pack joins the processor and
 * controller bytes behind the tag, the version, both sizes and a hash of the joined bytes. unpack
 * checks those fields in that order. It returns pointers into the caller's buffer, so parts stays
 * valid only while that buffer lives.
 */
#include "chunk.h"

#include <cstring>

namespace Steinberg {
namespace Vst {

namespace {
constexpr char kTag[8] = {'B', 'W', '3', 'C', 'h', 'u', 'n', 'k'};
constexpr uint32_t kFormatVersion = 1;

void putUint32 (std::vector<uint8_t>& out, uint32_t value)
{
	for (int shift = 0; shift < 32; shift += 8)
		out.push_back (static_cast<uint8_t> (value >> shift));
}

uint32_t getUint32 (const uint8_t* in)
{
	return static_cast<uint32_t> (in[0]) | static_cast<uint32_t> (in[1]) << 8 | static_cast<uint32_t> (in[2]) << 16 |
	       static_cast<uint32_t> (in[3]) << 24;
}

// 32-bit FNV-1a: start from the offset basis, then for each byte xor it in and multiply by the FNV
// prime, wrapping modulo 2^32. An empty payload hashes to the basis itself.
uint32_t hashOf (const uint8_t* bytes, size_t size)
{
	uint32_t hash = 2166136261u;
	for (size_t i = 0; i < size; ++i)
		hash = (hash ^ bytes[i]) * 16777619u;
	return hash;
}
} // namespace

std::vector<uint8_t> Vst2Chunk::pack (const std::vector<uint8_t>& processor, const std::vector<uint8_t>& controller)
{
	std::vector<uint8_t> payload (processor);
	payload.insert (payload.end (), controller.begin (), controller.end ());

	std::vector<uint8_t> chunk (kTag, kTag + sizeof (kTag));
	putUint32 (chunk, kFormatVersion);
	putUint32 (chunk, static_cast<uint32_t> (processor.size ()));
	putUint32 (chunk, static_cast<uint32_t> (controller.size ()));
	putUint32 (chunk, hashOf (payload.data (), payload.size ()));
	chunk.insert (chunk.end (), payload.begin (), payload.end ());
	return chunk;
}

bool Vst2Chunk::unpack (const void* data, size_t size, Vst2ChunkParts& parts)
{
	if (!data || size < kHeaderSize)
		return false;
	const auto* bytes = static_cast<const uint8_t*> (data);
	if (std::memcmp (bytes, kTag, sizeof (kTag)) != 0 || getUint32 (bytes + 8) != kFormatVersion)
		return false;
	// Widened to 64 bits so that the header plus two 32-bit sizes cannot wrap before the
	// comparison with size.
	const uint64_t processorSize = getUint32 (bytes + 12);
	const uint64_t controllerSize = getUint32 (bytes + 16);
	// The length must match exactly; both trailing and missing bytes reject.
	if (kHeaderSize + processorSize + controllerSize != size)
		return false;
	const uint8_t* payload = bytes + kHeaderSize;
	// The hash covers the whole payload, so any changed byte in either part rejects the chunk.
	if (hashOf (payload, size - kHeaderSize) != getUint32 (bytes + 20))
		return false;
	parts = {payload, static_cast<size_t> (processorSize), payload + processorSize,
	         static_cast<size_t> (controllerSize)};
	return true;
}

} // namespace Vst
} // namespace Steinberg
