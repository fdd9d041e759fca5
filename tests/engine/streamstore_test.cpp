/*
 * Checks that streamSamples writes each float or double sample as the float a static_cast gives,
 * bit for bit, for start offsets 0 to 7 and lengths 0 to 40, and leaves every other float of the
 * target as it was. The target is read back only after streamFence.
 */
#include "engine/streamstore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace bw3 {
namespace {

// Every float as a plain conversion gives it, bit for bit, from any start (aligned or not) and for
// any length; nothing written outside.
template <typename Sample>
void expectPlainConversion ()
{
	std::mt19937_64 random (3);
	std::vector<Sample> source (64);
	for (Sample& sample : source)
	{
		const std::uint64_t bits = random ();
		std::memcpy (&sample, &bits, sizeof sample);
	}
	// 0.1 has no exact float, and -1e-40 lies below float's smallest normal value, so rounded and
	// subnormal results are both checked.
	source[1] = static_cast<Sample> (0.1);
	source[2] = static_cast<Sample> (-1e-40);
	constexpr std::uint32_t kUntouched = 0xA5A5A5A5;
	for (std::int32_t offset = 0; offset < 8; ++offset)
	{
		for (std::int32_t length = 0; length <= 40; ++length)
		{
			// 56 floats leave room past the furthest write, which ends at offset 7 plus length 40
			// = 47.
			std::vector<std::uint32_t> target (56, kUntouched);
			auto* const floats = reinterpret_cast<float*> (target.data ()) + offset;
			streamSamples (floats, source.data () + offset, length);
			streamFence ();
			for (std::int32_t k = 0; k < 56; ++k)
			{
				std::uint32_t expected = kUntouched;
				const std::int32_t i = k - offset;
				if (i >= 0 && i < length)
				{
					// The source pointer starts at the same offset as the target, so target float
					// k holds source[k].
					const auto converted = static_cast<float> (source[static_cast<size_t> (k)]);
					std::memcpy (&expected, &converted, sizeof expected);
				}
				ASSERT_EQ (target[static_cast<size_t> (k)], expected)
				    << "offset " << offset << ", length " << length << ", float " << k;
			}
		}
	}
}

TEST (StreamSamples, WritesThePlainConversionOfEverySampleAndNothingElse)
{
	expectPlainConversion<float> ();
	expectPlainConversion<double> ();
}

} // namespace
} // namespace bw3
