/*
 * Maps size-parameter values to rows of a four-row size table and recognises the hosts that keep a
 * fixed window size. Rows 0–3 are 100 %, 150 %, 200 % and 75 % of the 336×712 layout.
 */
#include "ui/editorsize.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace bw3::EditorSize {

namespace {
struct Size
{
	Steinberg::int32 width;
	Steinberg::int32 height;
};
constexpr std::array<Size, 4> kSizes {{{336, 712}, {504, 1068}, {672, 1424}, {252, 534}}};

std::string upper (std::string text)
{
	std::transform (text.begin (), text.end (), text.begin (),
	                [] (unsigned char c) { return static_cast<char> (std::toupper (c)); });
	return text;
}
} // namespace

bool isRenoise (const std::string& hostName) { return hostName == "Renoise"; }

bool isAbleton (const std::string& hostName) { return upper (hostName).find ("ABLETON") != std::string::npos; }

int sizeIndexForMenu (double value)
{
	// Negative values and NaN both fail this test and give row 0.
	if (!(value >= 0.))
		return 0;
	// E.g. 0.6 → ⌊2.4⌋ = 2 (200 %); 1.0 → 4, limited to 3 (75 %).
	return std::min (3, static_cast<int> (4. * value));
}

int sizeIndexForFixedHost (double value)
{
	// E.g. 0.5 → 1 (150 %), 0.2 → 0 (100 %), 1.0 → 3 (75 %); NaN fails both tests below and gives
	// 100 %.
	const double k = std::floor (3. * value);
	return (k >= 1. && k <= 3.) ? static_cast<int> (k) : 0;
}

Steinberg::ViewRect rectOf (int index)
{
	const Size size = (index >= 0 && index < static_cast<int> (kSizes.size ())) ? kSizes[static_cast<size_t> (index)]
	                                                                            : kSizes.front ();
	return Steinberg::ViewRect (0, 0, size.width, size.height);
}

} // namespace bw3::EditorSize
