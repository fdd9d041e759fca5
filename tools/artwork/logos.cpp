/*
 * Paints the product emblem and word mark in three layouts. The emblem is four coloured ring
 * quarters separated by small gaps, with a white sine wave across the centre. The two bar layouts
 * (the normal and small logo) share paintEmblemAndWordMark: emblem at the left, word mark centred
 * in the remaining width. The big logo stacks emblem, word mark and subtitle vertically instead.
 */
#include "logos.h"

#include "canvas.h"
#include "palette.h"

#include <cmath>

namespace bw3::artwork {
namespace {

const char* const kWordMark = "BRINDLEWAVE";

void paintEmblem (cairo_t* cr, double cx, double cy, double radius)
{
	const Colour quarters[] = {palette::loopRed, palette::loopYellow, palette::loopBlue, palette::loopGreen};
	// The stroke is centred on ringRadius, so the ring's outer edge lands exactly on radius, e.g.
	// radius 14 gives width 3.36, ringRadius 12.32 and an outer edge at 14.
	const double ringWidth = radius * 0.24;
	const double ringRadius = radius - ringWidth / 2.0;
	// Gap in radians, trimmed from both ends of each quarter, so every arc spans π/2 − 0.24 and
	// the first starts just past the top (−π/2).
	const double gap = 0.12;
	cairo_set_line_width (cr, ringWidth);
	cairo_set_line_cap (cr, CAIRO_LINE_CAP_BUTT);
	for (int i = 0; i < 4; ++i)
	{
		const double start = -M_PI / 2.0 + i * M_PI / 2.0 + gap;
		// Starts a fresh sub-path so the arc is not joined by a line to the previous point.
		cairo_new_sub_path (cr);
		cairo_arc (cr, cx, cy, ringRadius, start, start + M_PI / 2.0 - 2.0 * gap);
		setColour (cr, quarters[i]);
		cairo_stroke (cr);
	}

	const double span = radius * 1.1;
	const double amplitude = radius * 0.32;
	cairo_new_path (cr);
	// One full sine period across span; the minus sign makes the first hump rise above the centre
	// because cairo's y grows downward.
	for (double t = 0.0; t <= 1.0; t += 1.0 / 128.0)
		cairo_line_to (cr, cx - span / 2.0 + t * span, cy - amplitude * std::sin (t * 2.0 * M_PI));
	cairo_set_line_width (cr, radius * 0.16);
	cairo_set_line_cap (cr, CAIRO_LINE_CAP_ROUND);
	cairo_set_line_join (cr, CAIRO_LINE_JOIN_ROUND);
	setColour (cr, palette::white);
	cairo_stroke (cr);
}

// The emblem at the left of a bar, the word mark centred in the rest.
void paintEmblemAndWordMark (cairo_t* cr, double width, double height, double margin, double radius, double textSize,
                             double baselineDrop, Colour colour)
{
	paintEmblem (cr, margin + radius, height / 2.0, radius);
	// For paintLogo (margin 4, radius 14) the text starts at 40 and textWidth is 136 − 40 − 2 =
	// 94.
	const double textLeft = 2.0 * margin + 2.0 * radius + 4.0;
	const double textWidth = width - textLeft - 2.0;
	centredText (cr, kWordMark, textLeft + textWidth / 2.0, height / 2.0 + baselineDrop, textSize, textWidth, colour);
}

} // namespace

void paintLogo (cairo_t* cr)
{
	paintEmblemAndWordMark (cr, kLogoWidth, kLogoHeight, 4.0, 14.0, 13.0, 4.5, palette::lightText);
}

void paintBigLogo (cairo_t* cr)
{
	constexpr double cx = kBigLogoWidth / 2.0;
	paintEmblem (cr, cx, 56.0, 48.0);
	centredText (cr, kWordMark, cx, 136.0, 28.0, kBigLogoWidth - 12.0, palette::white);
	centredText (cr, "LIVE LOOPER", cx, 154.0, 11.0, kBigLogoWidth, palette::dimIcon);
}

void paintSmallLogo (cairo_t* cr)
{
	paintEmblemAndWordMark (cr, kSmallLogoWidth, kSmallLogoHeight, 2.0, 10.0, 11.0, 4.0, rgb (200, 200, 200));
}

} // namespace bw3::artwork
