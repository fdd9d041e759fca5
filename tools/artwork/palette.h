#pragma once

#include "canvas.h"

// The editor's colours, so the bitmaps sit flush on the drawn panels.
namespace bw3::artwork::palette {

constexpr Colour panel = rgb (240, 242, 244);     // main panel background
constexpr Colour tabArea = rgb (66, 68, 70);      // tab container background
constexpr Colour sequencer = rgb (106, 108, 110); // sequencer view background
constexpr Colour charcoal = rgb (66, 66, 66);
constexpr Colour white = rgb (255, 255, 255);
constexpr Colour lightText = rgb (226, 228, 230);
constexpr Colour dimIcon = rgb (150, 152, 155);
constexpr Colour accent = rgb (0, 174, 239); // the blue loop colour, used for highlights

constexpr Colour loopRed = rgb (200, 51, 0);
constexpr Colour loopYellow = rgb (245, 126, 29);
constexpr Colour loopBlue = rgb (0, 174, 239);
constexpr Colour loopGreen = rgb (57, 181, 74);

} // namespace bw3::artwork::palette
