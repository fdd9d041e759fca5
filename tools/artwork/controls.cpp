/*
 * Paints the control bitmaps, each public painter drawing one image in 1x coordinates on the given
 * context. Most are built from the unnamed-namespace helpers for a single knob frame, push-button
 * disc, switch position or tab face. Multi-frame images (the knob strip and the switch) call their
 * frame helper once per frame with a growing vertical offset, so the frames sit stacked top to
 * bottom in one surface. Painters set line width, cap and join on the shared context without
 * saving it, except the menu background, which saves and restores around its clip.
 */
#include "controls.h"

#include "palette.h"

#include <cmath>

namespace bw3::artwork {
namespace {

constexpr double kSweepStart = 0.75 * M_PI; // lower left, 7:30 on a clock
constexpr double kSweep = 1.5 * M_PI;       // 270 degrees to the lower right

// Draws one knob centred on (cx, cy), with fraction in 0..1 along the sweep; fraction 0.5 gives
// angle 0.75π + 0.75π = 1.5π, straight up because y grows downwards.
void paintKnobFrame (cairo_t* cr, double cx, double cy, double fraction, Colour loop)
{
	constexpr double arcRadius = 23.5;
	constexpr double arcWidth = 3.5;
	constexpr double discRadius = 17.0;

	cairo_set_line_cap (cr, CAIRO_LINE_CAP_ROUND);
	cairo_set_line_width (cr, arcWidth);
	cairo_arc (cr, cx, cy, arcRadius, kSweepStart, kSweepStart + kSweep);
	setColour (cr, rgb (212, 216, 221));
	cairo_stroke (cr);

	const double angle = kSweepStart + kSweep * fraction;
	// At fraction 0 the value arc has no length, yet a round cap would still leave a coloured dot,
	// so it is skipped.
	if (fraction > 0.0)
	{
		cairo_arc (cr, cx, cy, arcRadius, kSweepStart, angle);
		setColour (cr, loop);
		cairo_stroke (cr);
	}

	// Shadow: a translucent disc 0.5 larger and 1 lower, drawn first so the knob disc leaves only
	// its lower edge showing.
	fillCircle (cr, cx, cy + 1.0, discRadius + 0.5, rgb (0, 0, 0, 0.14));
	circle (cr, cx, cy, discRadius);
	cairo_pattern_t* shade = cairo_pattern_create_linear (cx, cy - discRadius, cx, cy + discRadius);
	cairo_pattern_add_color_stop_rgb (shade, 0.0, 1.0, 1.0, 1.0);
	cairo_pattern_add_color_stop_rgb (shade, 1.0, 0.90, 0.91, 0.92);
	cairo_set_source (cr, shade);
	// fill_preserve keeps the circle path for the outline stroke below; the gradient can be
	// released right after because the context holds its own reference.
	cairo_fill_preserve (cr);
	cairo_pattern_destroy (shade);
	cairo_set_line_width (cr, 1.0);
	setColour (cr, rgb (196, 200, 205));
	cairo_stroke (cr);

	const double dx = std::cos (angle);
	const double dy = std::sin (angle);
	// The pointer runs from 6 to 13.5 units out along the value angle, leaving the centre of the
	// disc clear.
	strokeLine (cr, cx + dx * 6.0, cy + dy * 6.0, cx + dx * 13.5, cy + dy * 13.5, 3.0, palette::charcoal);
}

void paintPushBase (cairo_t* cr, Colour fill, Colour rim, Colour lamp)
{
	// Centre of the 20-unit button, 10.
	constexpr double c = kPushSize / 2.0;
	circle (cr, c, c, 8.5);
	setColour (cr, fill);
	cairo_fill_preserve (cr);
	cairo_set_line_width (cr, 1.2);
	setColour (cr, rim);
	cairo_stroke (cr);
	fillCircle (cr, c, c, 3.2, lamp);
}

void paintSwitchFrame (cairo_t* cr, double top, bool on)
{
	constexpr double trackLeft = 2.0;
	// The track is inset 2 units on each side: 32 wide in the 36-unit switch.
	constexpr double trackWidth = kSwitchWidth - 4.0;
	constexpr double trackHeight = 12.0;
	const double midY = top + kSwitchFrameHeight / 2.0;

	roundedRectangle (cr, trackLeft, midY - trackHeight / 2.0, trackWidth, trackHeight, trackHeight / 2.0);
	setColour (cr, on ? palette::accent : rgb (112, 115, 118));
	cairo_fill (cr);

	// The thumb centre sits 10 from the matching end (x 26 on, 10 off), so its 7.5 radius stays
	// inside the width.
	const double thumbX = on ? kSwitchWidth - 10.0 : 10.0;
	fillCircle (cr, thumbX, midY + 0.8, 7.5, rgb (0, 0, 0, 0.3));
	fillCircle (cr, thumbX, midY, 7.5, palette::white);
}

void paintTabFace (cairo_t* cr, bool selected)
{
	// An unselected tab has no face; its icon is drawn on a transparent background.
	if (!selected)
		return;
	// The selected tab hangs from the separator line, which opens above it.
	roundedRectangle (cr, 1.0, -6.0, kTabWidth - 2.0, kTabHeight + 3.0, 6.0);
	setColour (cr, rgb (96, 99, 102));
	cairo_fill (cr);
}

Colour tabIconColour (bool selected) { return selected ? palette::white : palette::dimIcon; }

} // namespace

void paintKnobStrip (cairo_t* cr, Colour loop)
{
	for (int frame = 0; frame < kKnobFrames; ++frame)
	{
		// Frame i starts at y = 54 i and shows fraction i / 100, so frame 50 points straight up
		// and frame 100 is full.
		const double top = frame * static_cast<double> (kKnobSize);
		paintKnobFrame (cr, kKnobSize / 2.0, top + kKnobSize / 2.0, frame / static_cast<double> (kKnobFrames - 1),
		                loop);
	}
}

void paintPushOff (cairo_t* cr) { paintPushBase (cr, rgb (228, 231, 234), rgb (168, 173, 178), rgb (190, 194, 199)); }

void paintPushPressed (cairo_t* cr)
{
	paintPushBase (cr, rgb (172, 177, 182), rgb (128, 133, 138), rgb (118, 123, 128));
}

void paintPushLit (cairo_t* cr, Colour loop)
{
	constexpr double c = kPushSize / 2.0;
	// A translucent halo reaching 1.3 beyond the 8.5 disc, drawn first so the button covers all
	// but its rim.
	fillCircle (cr, c, c, 9.8, withAlpha (loop, 0.3));
	// The rim is the loop colour moved 25% towards black.
	paintPushBase (cr, loop, blend (loop, rgb (0, 0, 0), 0.25), rgb (255, 255, 255, 0.9));
}

void paintSwitch (cairo_t* cr)
{
	paintSwitchFrame (cr, 0.0, false);
	paintSwitchFrame (cr, kSwitchFrameHeight, true);
}

void paintSequencerTab (cairo_t* cr, bool selected)
{
	paintTabFace (cr, selected);
	// Step bars of different heights standing on a common baseline.
	constexpr double heights[] = {7.0, 13.0, 9.0, 16.0, 5.0};
	constexpr double barWidth = 3.5;
	constexpr double gap = 2.5;
	constexpr double baseline = 27.0;
	// Bars and gaps span 5 × 3.5 + 4 × 2.5 = 27.5, so left = 25 − 13.75 = 11.25 centres the group.
	const double left = kTabWidth / 2.0 - (5 * barWidth + 4 * gap) / 2.0;
	setColour (cr, tabIconColour (selected));
	for (int i = 0; i < 5; ++i)
	{
		roundedRectangle (cr, left + i * (barWidth + gap), baseline - heights[i], barWidth, heights[i], 1.0);
		cairo_fill (cr);
	}
}

void paintScopeTab (cairo_t* cr, bool selected)
{
	paintTabFace (cr, selected);
	const Colour ink = tabIconColour (selected);
	constexpr double left = 11.0;
	constexpr double top = 10.0;
	constexpr double width = kTabWidth - 22.0;
	constexpr double height = 18.0;

	roundedRectangle (cr, left, top, width, height, 2.5);
	cairo_set_line_width (cr, 1.4);
	setColour (cr, ink);
	cairo_stroke (cr);

	const double midY = top + height / 2.0;
	// Steps of 0.25 from x 13 to 37 while phase runs 0..4π, two sine periods; 0.25 is exact in
	// binary, so the first-point test and the end bound compare exactly.
	for (double x = left + 2.0; x <= left + width - 2.0; x += 0.25)
	{
		const double phase = (x - left - 2.0) / (width - 4.0) * 4.0 * M_PI;
		// Subtracted because y grows downwards, so a positive sine rises on screen.
		const double y = midY - 5.0 * std::sin (phase);
		if (x == left + 2.0)
			cairo_move_to (cr, x, y);
		else
			cairo_line_to (cr, x, y);
	}
	cairo_set_line_width (cr, 1.6);
	cairo_set_line_join (cr, CAIRO_LINE_JOIN_ROUND);
	setColour (cr, selected ? palette::accent : ink);
	cairo_stroke (cr);
}

void paintMenuBackground (cairo_t* cr, double width)
{
	constexpr double buttonWidth = 22.0;
	// Used twice: once as a clip so the fields stay inside the rounded corners, once as the
	// outline stroked on top.
	const auto outline = [cr, width] { roundedRectangle (cr, 0.5, 0.5, width - 1.0, kMenuHeight - 1.0, 3.5); };

	// The save and restore pair removes the clip again before the outline is stroked.
	cairo_save (cr);
	outline ();
	cairo_clip (cr);
	setColour (cr, rgb (232, 234, 236));
	cairo_paint (cr);
	// The dark field covers the last 22 units, under the menu's triangle and spin arrows.
	cairo_rectangle (cr, width - buttonWidth, 0.0, buttonWidth, kMenuHeight);
	setColour (cr, palette::tabArea);
	cairo_fill (cr);
	// Divider 10 from the right edge, splitting the spin arrows from the triangle.
	strokeLine (cr, width - 10.0, 4.0, width - 10.0, kMenuHeight - 4.0, 1.0, rgb (120, 123, 126));
	cairo_restore (cr);

	outline ();
	cairo_set_line_width (cr, 1.0);
	setColour (cr, rgb (60, 62, 64));
	cairo_stroke (cr);
}

void paintArrowDown (cairo_t* cr)
{
	// A faint one-unit separator at the left edge; x 0.5 centres the line on the first pixel
	// column.
	strokeLine (cr, 0.5, 4.0, 0.5, kArrowHeight - 4.0, 1.0, rgb (255, 255, 255, 0.35));
	cairo_move_to (cr, 4.0, 8.0);
	cairo_line_to (cr, 12.0, 8.0);
	cairo_line_to (cr, 8.0, 13.0);
	cairo_close_path (cr);
	setColour (cr, palette::white);
	cairo_fill (cr);
}

} // namespace bw3::artwork
