/*
 * Wraps cairo for the artwork tool. Free helpers either add a sub-path (rounded rectangle, circle)
 * or draw and fill or stroke in one call with a Colour. Canvas owns an ARGB image surface and its
 * drawing context, applies the scale once, and saves the result as PNG. Painters draw through
 * Canvas::context in 1x coordinates. The helpers set source, line width and cap on that shared
 * context and leave them set, so later drawing inherits them.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace bw3::artwork {

void setColour (cairo_t* cr, Colour c) { cairo_set_source_rgba (cr, c.red, c.green, c.blue, c.alpha); }

void roundedRectangle (cairo_t* cr, double x, double y, double width, double height, double radius)
{
	// Clamps the radius to half the shorter side so opposite corner arcs never overlap; width 10,
	// height 4, radius 6 gives r = 2, a pill shape.
	const double r = std::min (radius, std::min (width, height) / 2.0);
	// A new sub-path keeps the first arc from being joined by a line to any existing current
	// point, so several shapes can be built before one fill.
	cairo_new_sub_path (cr);
	// Arcs run clockwise on screen (y grows downwards) from the top right corner round to the top
	// left; cairo_arc adds the straight edges between consecutive arcs.
	cairo_arc (cr, x + width - r, y + r, r, -M_PI / 2.0, 0.0);
	cairo_arc (cr, x + width - r, y + height - r, r, 0.0, M_PI / 2.0);
	cairo_arc (cr, x + r, y + height - r, r, M_PI / 2.0, M_PI);
	cairo_arc (cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
	cairo_close_path (cr);
}

void circle (cairo_t* cr, double cx, double cy, double radius)
{
	cairo_new_sub_path (cr);
	cairo_arc (cr, cx, cy, radius, 0.0, 2.0 * M_PI);
	cairo_close_path (cr);
}

void fillCircle (cairo_t* cr, double cx, double cy, double radius, Colour c)
{
	circle (cr, cx, cy, radius);
	setColour (cr, c);
	cairo_fill (cr);
}

void strokeLine (cairo_t* cr, double x0, double y0, double x1, double y1, double width, Colour c)
{
	cairo_move_to (cr, x0, y0);
	cairo_line_to (cr, x1, y1);
	cairo_set_line_width (cr, width);
	cairo_set_line_cap (cr, CAIRO_LINE_CAP_ROUND);
	setColour (cr, c);
	cairo_stroke (cr);
}

void centredText (cairo_t* cr, const std::string& text, double cx, double baselineY, double size, double maxWidth,
                  Colour c)
{
	cairo_select_font_face (cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
	cairo_set_font_size (cr, size);
	cairo_text_extents_t extents;
	cairo_text_extents (cr, text.c_str (), &extents);
	if (extents.x_advance > maxWidth)
	{
		// The size is scaled once, linearly: an advance of 50 at size 15 with maxWidth 14 becomes
		// size 4.2. The text is then re-measured so the centring below uses the new advance.
		cairo_set_font_size (cr, size * maxWidth / extents.x_advance);
		cairo_text_extents (cr, text.c_str (), &extents);
	}
	// Glyph outlines instead of hinted text, so every scale has the same shapes.
	cairo_move_to (cr, cx - extents.x_advance / 2.0, baselineY);
	cairo_text_path (cr, text.c_str ());
	setColour (cr, c);
	cairo_fill (cr);
}

Canvas::Canvas (int pixelWidth, int pixelHeight, double scale)
: surface (cairo_image_surface_create (CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight))
, cr (cairo_create (surface))
{
	// Every later coordinate is multiplied by scale, so painters use 1x units; with scale 2 a
	// 20-unit button fills a 40-pixel surface.
	cairo_scale (cr, scale, scale);
	cairo_set_antialias (cr, CAIRO_ANTIALIAS_BEST);
}

Canvas::~Canvas ()
{
	// The context holds a reference to the surface, so it is released first.
	cairo_destroy (cr);
	cairo_surface_destroy (surface);
}

bool Canvas::writePng (const std::string& path) const
{
	// Flush completes pending drawing before the pixels are read; any cairo error status, such as
	// an unwritable path, gives false.
	cairo_surface_flush (surface);
	return cairo_surface_write_to_png (surface, path.c_str ()) == CAIRO_STATUS_SUCCESS;
}

} // namespace bw3::artwork
