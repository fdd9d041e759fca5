#pragma once

#include <cairo.h>

#include <string>

namespace bw3::artwork {

struct Colour
{
	double red;
	double green;
	double blue;
	double alpha = 1.0;
};

// 8-bit components, as the editor's colours are written.
constexpr Colour rgb (int r, int g, int b, double alpha = 1.0) { return {r / 255.0, g / 255.0, b / 255.0, alpha}; }

constexpr Colour withAlpha (Colour c, double alpha) { return {c.red, c.green, c.blue, alpha}; }

// Mixes c towards `other` by `amount` (0 keeps c).
constexpr Colour blend (Colour c, Colour other, double amount)
{
	return {c.red + (other.red - c.red) * amount, c.green + (other.green - c.green) * amount,
	        c.blue + (other.blue - c.blue) * amount, c.alpha + (other.alpha - c.alpha) * amount};
}

void setColour (cairo_t* cr, Colour c);
void roundedRectangle (cairo_t* cr, double x, double y, double width, double height, double radius);
void circle (cairo_t* cr, double cx, double cy, double radius);
void fillCircle (cairo_t* cr, double cx, double cy, double radius, Colour c);
void strokeLine (cairo_t* cr, double x0, double y0, double x1, double y1, double width, Colour c);

// Bold sans text centred on (cx, baselineY); the font size is reduced until it fits maxWidth.
void centredText (cairo_t* cr, const std::string& text, double cx, double baselineY, double size, double maxWidth,
                  Colour c);

// An ARGB image of the given pixel size whose drawing coordinates are scaled by `scale`.
class Canvas
{
public:
	Canvas (int pixelWidth, int pixelHeight, double scale);
	~Canvas ();
	Canvas (const Canvas&) = delete;
	Canvas& operator= (const Canvas&) = delete;

	cairo_t* context () const { return cr; }
	bool writePng (const std::string& path) const;

private:
	cairo_surface_t* surface;
	cairo_t* cr;
};

} // namespace bw3::artwork
