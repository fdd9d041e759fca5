#pragma once
// The VST 2 chunk: processor state and controller state behind a header of our own, so that a
// chunk from another plug-in, a cut one or a damaged one is recognised before anything is applied.
//
//   offset 0   8 bytes  tag "BW3Chunk"
//          8   uint32   format version (1)
//         12   uint32   processor state size P
//         16   uint32   controller state size C
//         20   uint32   FNV-1a hash of the P + C bytes that follow
//         24   P bytes  processor state, then C bytes controller state
// Integers little-endian; the chunk is exactly 24 + P + C bytes long.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Steinberg {
namespace Vst {

struct Vst2ChunkParts
{
	const uint8_t* processor = nullptr;
	size_t processorSize = 0;
	const uint8_t* controller = nullptr;
	size_t controllerSize = 0;
};

class Vst2Chunk
{
public:
	static constexpr size_t kHeaderSize = 24;

	static std::vector<uint8_t> pack (const std::vector<uint8_t>& processor, const std::vector<uint8_t>& controller);
	// False, and `parts` untouched, for anything that is not a whole chunk of ours.
	static bool unpack (const void* data, size_t size, Vst2ChunkParts& parts);
};

} // namespace Vst
} // namespace Steinberg
