#pragma once
// Stores that go past the caches. The record ring is written a block at a time and read back only
// when a loop is captured, seconds later: an ordinary store would first load each line from memory
// and push out lines the block still needs, for data nobody reads soon.

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bw3 {

inline void streamStore (float* to, float value)
{
#if defined(__SSE2__)
	std::int32_t bits = 0;
	std::memcpy (&bits, &value, sizeof bits);
	_mm_stream_si32 (reinterpret_cast<int*> (to), bits);
#else
	*to = value;
#endif
}

// Streamed stores are ordered with no later store: this makes them visible to whichever thread
// next takes the engine, before the block hands it back.
inline void streamFence ()
{
#if defined(__SSE2__)
	_mm_sfence ();
#endif
}

} // namespace bw3
