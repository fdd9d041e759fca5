/*
 * Paints the icon bitmaps: the burger menu, gear, quit and help buttons and the sequencer's recall
 * and clear keys, all in 1x coordinates on the shared context. Buttons with a pressed or lit state
 * choose colours from a boolean. Each first draws a shared private frame, a round outline or a
 * dark rounded key, and then adds its glyph on top.
 */
#include "icons.h"

#include "canvas.h"
#include "palette.h"

#include <cmath>

namespace bw3::artwork {
namespace {

constexpr double kIconCentre = kIconSize / 2.0;

// The round frame of the settings view's buttons: an outline, filled in the accent when pressed.
void paintRoundButton (cairo_t* cr, bool pressed)
{
	circle (cr, kIconCentre, kIconCentre, 10.5);
	if (pressed)
	{
		setColour (cr, palette::accent);
		cairo_fill (cr);
	}
	else
	{
		cairo_set_line_width (cr, 1.6);
		setColour (cr, palette::lightText);
		cairo_stroke (cr);
	}
}

// The sequencer buttons: a dark key, filled with `lit` when switched on.
void paintSequencerKey (cairo_t* cr, const Colour* lit)
{
	roundedRectangle (cr, 0.5, 0.5, kSequencerButtonWidth - 1.0, kSequencerButtonHeight - 1.0, 4.0);
	// A null pointer selects the unlit dark fill; otherwise the pointed-to colour is used.
	setColour (cr, lit ? *lit : palette::tabArea);
	cairo_fill_preserve (cr);
	cairo_set_line_width (cr, 1.0);
	setColour (cr, rgb (48, 50, 52));
	cairo_stroke (cr);
}

} // namespace

void paintBurger (cairo_t* cr)
{
	// Three bars 5 apart, centred vertically on y 10.
	for (const double y : {5.0, 10.0, 15.0})
		strokeLine (cr, 4.0, y, kBurgerWidth - 4.0, y, 2.2, palette::lightText);
}

void paintGear (cairo_t* cr)
{
	constexpr int teeth = 8;
	constexpr double outer = 10.5;
	constexpr double inner = 7.8;
	// Each tooth's outer flat spans ±0.45 × π/8, about ±0.177 rad; its base corners are 1.5 times
	// wider apart, giving slanted flanks.
	constexpr double toothHalfAngle = M_PI / teeth * 0.45;
	cairo_new_path (cr);
	for (int i = 0; i < teeth; ++i)
	{
		const double a = 2.0 * M_PI * i / teeth;
		const double corners[4][2] = {{inner, a - toothHalfAngle * 1.5},
		                              {outer, a - toothHalfAngle},
		                              {outer, a + toothHalfAngle},
		                              {inner, a + toothHalfAngle * 1.5}};
		// Without a current point (the first corner) line_to starts the path.
		for (const auto& corner : corners)
			cairo_line_to (cr, kIconCentre + corner[0] * std::cos (corner[1]),
			               kIconCentre + corner[0] * std::sin (corner[1]));
		// The inner arc joins this tooth's last base corner to the next tooth's first, so the
		// eight teeth form one continuous outline.
		cairo_arc (cr, kIconCentre, kIconCentre, inner, a + toothHalfAngle * 1.5,
		           a + 2.0 * M_PI / teeth - toothHalfAngle * 1.5);
	}
	cairo_close_path (cr);
	circle (cr, kIconCentre, kIconCentre, 3.6);
	// Even-odd makes the centre circle a hole whatever its direction; the rule is reset to winding
	// afterwards because the context is shared with later painters.
	cairo_set_fill_rule (cr, CAIRO_FILL_RULE_EVEN_ODD);
	setColour (cr, palette::lightText);
	cairo_fill (cr);
	cairo_set_fill_rule (cr, CAIRO_FILL_RULE_WINDING);
}

void paintQuit (cairo_t* cr, bool pressed)
{
	paintRoundButton (cr, pressed);
	const Colour ink = pressed ? palette::white : palette::lightText;
	constexpr double arm = 4.2;
	strokeLine (cr, kIconCentre - arm, kIconCentre - arm, kIconCentre + arm, kIconCentre + arm, 2.0, ink);
	strokeLine (cr, kIconCentre - arm, kIconCentre + arm, kIconCentre + arm, kIconCentre - arm, 2.0, ink);
}

void paintHelp (cairo_t* cr, bool pressed)
{
	paintRoundButton (cr, pressed);
	// The baseline sits 5.5 below centre so the glyph appears vertically centred; maxWidth 14
	// shrinks it only if the glyph is wider.
	centredText (cr, "?", kIconCentre, kIconCentre + 5.5, 15.0, 14.0, pressed ? palette::white : palette::lightText);
}

void paintRecall (cairo_t* cr, bool lit)
{
	// Points at the palette constant itself, whose address stays valid for the call.
	paintSequencerKey (cr, lit ? &palette::accent : nullptr);
	const Colour ink = lit ? palette::white : palette::dimIcon;
	constexpr double cx = kSequencerButtonWidth / 2.0;
	constexpr double cy = kSequencerButtonHeight / 2.0;
	constexpr double radius = 5.5;
	// A circular arrow turning back (anticlockwise), its head at the arc's open end.
	constexpr double start = -0.35 * M_PI;
	constexpr double end = 1.25 * M_PI;
	cairo_arc (cr, cx, cy, radius, start, end);
	cairo_set_line_width (cr, 1.8);
	cairo_set_line_cap (cr, CAIRO_LINE_CAP_ROUND);
	setColour (cr, ink);
	cairo_stroke (cr);
	// The arrowhead is placed at the arc's start point, the open end left by the anticlockwise
	// gap.
	const double tipX = cx + radius * std::cos (start);
	const double tipY = cy + radius * std::sin (start);
	// A small filled triangle around the tip forms the head, reusing the ink set for the arc.
	cairo_move_to (cr, tipX + 3.2, tipY - 0.6);
	cairo_line_to (cr, tipX - 1.2, tipY - 2.6);
	cairo_line_to (cr, tipX + 0.4, tipY + 2.8);
	cairo_close_path (cr);
	cairo_fill (cr);
}

void paintClear (cairo_t* cr, bool pressed)
{
	// A local copy gives paintSequencerKey an address to point at.
	constexpr Colour pressedRed = palette::loopRed;
	paintSequencerKey (cr, pressed ? &pressedRed : nullptr);
	const Colour ink = pressed ? palette::white : palette::dimIcon;
	constexpr double cx = kSequencerButtonWidth / 2.0;
	constexpr double cy = kSequencerButtonHeight / 2.0;
	constexpr double arm = 4.0;
	strokeLine (cr, cx - arm, cy - arm, cx + arm, cy + arm, 2.0, ink);
	strokeLine (cr, cx - arm, cy + arm, cx + arm, cy - arm, 2.0, ink);
}

} // namespace bw3::artwork
