#pragma once
// The window sizes and the two hosts whose window size follows the size setting.

#include "pluginterfaces/gui/iplugview.h"

#include <string>

namespace bw3::EditorSize {

// The layout is drawn at this size and zoomed to the others.
constexpr Steinberg::int32 kLayoutWidth = 336;
constexpr Steinberg::int32 kLayoutHeight = 712;
// Ordinary hosts get one pixel more than the layout at first.
constexpr Steinberg::int32 kInitialHeight = 713;

// "Renoise" exactly.
bool isRenoise (const std::string& hostName);
// Any host whose name contains "ableton" in any letter case.
bool isAbleton (const std::string& hostName);
inline bool isFixedSizeHost (const std::string& hostName) { return isRenoise (hostName) || isAbleton (hostName); }

// Row of the size table for a size-parameter value as the size menu stores it (k = ⌊4v⌋, limited
// to 3; 0 100 %, 1 150 %, 2 200 %, 3 75 %).
int sizeIndexForMenu (double value);
// Row as fixed-size hosts read it (k = ⌊3v⌋; anything but 1–3 is 100 %).
int sizeIndexForFixedHost (double value);
// The window rectangle (0, 0, w, h) of a row; unknown rows give 100 %.
Steinberg::ViewRect rectOf (int index);

} // namespace bw3::EditorSize
