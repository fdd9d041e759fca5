/*
 * An RGBA colour with 8 bits per channel that compares by value and converts to 0..1 channels,
 * plus named constant colours; a default CColor is opaque white.
 */
#pragma once

#include <cstdint>

namespace VSTGUI {

struct CColor
{
	constexpr CColor () = default;
	constexpr CColor (uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
	: red (r)
	, green (g)
	, blue (b)
	, alpha (a)
	{}

	constexpr bool operator== (const CColor& o) const
	{
		return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
	}
	constexpr bool operator!= (const CColor& o) const { return !(*this == o); }

	// Divides by 255., so 0 gives 0.0, 255 gives 1.0 and 128 gives about 0.502.
	constexpr double normRed () const { return red / 255.; }
	constexpr double normGreen () const { return green / 255.; }
	constexpr double normBlue () const { return blue / 255.; }
	constexpr double normAlpha () const { return alpha / 255.; }

	uint8_t red {255};
	uint8_t green {255};
	uint8_t blue {255};
	uint8_t alpha {255};
};

// Called with no arguments, this gives opaque black, unlike the default constructor's opaque
// white.
constexpr CColor MakeCColor (uint8_t r = 0, uint8_t g = 0, uint8_t b = 0, uint8_t a = 255) { return {r, g, b, a}; }

// operator== compares all four channels, so this differs from kWhiteCColor only by its alpha of 0.
constexpr CColor kTransparentCColor {255, 255, 255, 0};
constexpr CColor kBlackCColor {0, 0, 0, 255};
constexpr CColor kWhiteCColor {255, 255, 255, 255};
constexpr CColor kGreyCColor {127, 127, 127, 255};
constexpr CColor kRedCColor {255, 0, 0, 255};
constexpr CColor kGreenCColor {0, 255, 0, 255};
constexpr CColor kBlueCColor {0, 0, 255, 255};
constexpr CColor kYellowCColor {255, 255, 0, 255};
constexpr CColor kCyanCColor {0, 255, 255, 255};
constexpr CColor kMagentaCColor {255, 0, 255, 255};

} // namespace VSTGUI
