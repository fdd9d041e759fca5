#pragma once

#include <cairo.h>

// The product's emblem (a ring in the four loop colours with a wave through it) and word mark.
namespace bw3::artwork {

constexpr int kLogoWidth = 136; // tab area, left of the tab buttons
constexpr int kLogoHeight = 36;
void paintLogo (cairo_t* cr);

constexpr int kBigLogoWidth = 240; // settings view, between title and web link
constexpr int kBigLogoHeight = 160;
void paintBigLogo (cairo_t* cr);

constexpr int kSmallLogoWidth = 120; // settings view, bottom left
constexpr int kSmallLogoHeight = 24;
void paintSmallLogo (cairo_t* cr);

} // namespace bw3::artwork
