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

// The samples as floats, four at a time once `to` is aligned for it.
template <typename Sample>
void streamSamples (float* to, const Sample* from, std::int32_t count)
{
	std::int32_t k = 0;
#if defined(__SSE2__)
	constexpr std::uintptr_t kVectorAlignment = 16;
	for (; k < count && reinterpret_cast<std::uintptr_t> (to + k) % kVectorAlignment != 0; ++k)
		streamStore (to + k, static_cast<float> (from[k]));
	for (; k + 4 <= count; k += 4)
	{
		__m128 four;
		if constexpr (sizeof (Sample) == sizeof (float))
			four = _mm_loadu_ps (from + k);
		else
			four = _mm_movelh_ps (_mm_cvtpd_ps (_mm_loadu_pd (from + k)), _mm_cvtpd_ps (_mm_loadu_pd (from + k + 2)));
		_mm_stream_ps (to + k, four);
	}
#endif
	for (; k < count; ++k)
		streamStore (to + k, static_cast<float> (from[k]));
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
