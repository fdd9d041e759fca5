#pragma once
// The oscilloscope's byte for a pair of samples: the low byte of its level, (left + right) / 2 × 127,
// as an int32. Levels beyond the int32 range count as its ends (whose low bytes are 0xFF and 0), and
// a level that is not a number as 0: their conversion would be undefined.

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bw3 {

// One pair: what every way of working out the bytes must give.
inline std::int32_t scopeLowByte (double left, double right)
{
	const double level = (left + right) * 0.5 * 127;
	return std::fabs (level) < 2147483648.0 ? static_cast<std::int32_t> (level) & 0xFF : level > 0 ? 0xFF : 0;
}

namespace scopebytes {
#if defined(__SSE2__)
// Four samples of a channel as two pairs of doubles.
inline void load (const float* samples, __m128d& low, __m128d& high)
{
	const __m128 four = _mm_loadu_ps (samples);
	low = _mm_cvtps_pd (four);
	high = _mm_cvtps_pd (_mm_movehl_ps (four, four));
}
inline void load (const double* samples, __m128d& low, __m128d& high)
{
	low = _mm_loadu_pd (samples);
	high = _mm_loadu_pd (samples + 2);
}

// Two pairs' low bytes in the low half. The level is brought into the int32 range first, where
// maxpd gives its second operand for a level that is not a number: the same bytes as scopeLowByte.
inline __m128i lowBytesOfTwo (__m128d left, __m128d right)
{
	const __m128d level = _mm_mul_pd (_mm_mul_pd (_mm_add_pd (left, right), _mm_set1_pd (0.5)), _mm_set1_pd (127));
	const __m128d inRange = _mm_min_pd (_mm_max_pd (level, _mm_set1_pd (-2147483648.0)), _mm_set1_pd (2147483647.0));
	return _mm_cvttpd_epi32 (inRange);
}
#endif
} // namespace scopebytes

// The bytes of `count` pairs, sixteen pairs at a time where the target allows: the scalar
// conversion does not vectorise, and it was a third of a playing sample's instructions.
template <typename Sample>
void scopeBytes (const Sample* left, const Sample* right, std::int8_t* bytes, std::int32_t count)
{
	std::int32_t k = 0;
#if defined(__SSE2__)
	constexpr std::int32_t kPairs = 16;
	const __m128i lowByte = _mm_set1_epi32 (0xFF);
	const auto fourLowBytes = [&] (std::int32_t first) {
		__m128d left01, left23, right01, right23;
		scopebytes::load (left + first, left01, left23);
		scopebytes::load (right + first, right01, right23);
		const __m128i four = _mm_unpacklo_epi64 (scopebytes::lowBytesOfTwo (left01, right01),
		                                         scopebytes::lowBytesOfTwo (left23, right23));
		return _mm_and_si128 (four, lowByte);
	};
	for (; k + kPairs <= count; k += kPairs)
	{
		// Values 0 … 255 pass both saturating packs unchanged.
		const __m128i words0 = _mm_packs_epi32 (fourLowBytes (k), fourLowBytes (k + 4));
		const __m128i words1 = _mm_packs_epi32 (fourLowBytes (k + 8), fourLowBytes (k + 12));
		_mm_storeu_si128 (reinterpret_cast<__m128i*> (bytes + k), _mm_packus_epi16 (words0, words1));
	}
#endif
	for (; k < count; ++k)
		bytes[k] = static_cast<std::int8_t> (static_cast<std::uint8_t> (scopeLowByte (left[k], right[k])));
}

} // namespace bw3
