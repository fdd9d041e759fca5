#pragma once

#include "../lib/cbuttonstate.h"
#include "../lib/ccolor.h"
#include "../lib/cpoint.h"
#include "../lib/crect.h"
#include "../lib/dragging.h"

#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI {
namespace Testing {

// An ARGB image that a frame or view was drawn into.
class Image
{
public:
	Image (int width, int height);
	~Image ();
	Image (Image&& other) noexcept;
	Image& operator= (Image&& other) noexcept;
	Image (const Image&) = delete;
	Image& operator= (const Image&) = delete;

	int width () const { return imageWidth; }
	int height () const { return imageHeight; }
	// Colour of one pixel, un-premultiplied; transparent outside the image.
	CColor pixel (int x, int y) const;
	bool savePNG (const std::string& path) const;
	cairo_surface_t* surface () const { return imageSurface; }

private:
	cairo_surface_t* imageSurface;
	int imageWidth;
	int imageHeight;
};

// Draws the whole frame as the window would show it (size and zoom of the frame), through the
// same entry point as the window system.
Image renderFrame (CFrame& frame);
// Draws one view (and its children) alone, scaled; the image covers the view's rectangle.
Image renderView (CView& view, double scale = 1.);

// Mouse and drop events in window pixels, through the frame's window-system entry points.
CMouseEventResult mouseDown (CFrame& frame, CPoint where, CButtonState buttons = kLButton);
CMouseEventResult mouseMove (CFrame& frame, CPoint where, CButtonState buttons = 0);
CMouseEventResult mouseUp (CFrame& frame, CPoint where, CButtonState buttons = kLButton);
// Press and release at one point.
void click (CFrame& frame, CPoint where, CButtonState buttons = kLButton);
// Press at from, move in steps to to, release there.
void drag (CFrame& frame, CPoint from, CPoint to, CButtonState buttons = kLButton, int steps = 8);
bool wheel (CFrame& frame, CPoint where, float distance, CMouseWheelAxis axis = kMouseWheelAxisY,
            CButtonState buttons = 0);
// A drag of file paths entering at where and dropped there.
bool dropFiles (CFrame& frame, CPoint where, const std::vector<std::string>& paths, CButtonState modifiers = 0);
bool dropText (CFrame& frame, CPoint where, const std::string& text, CButtonState modifiers = 0);

} // namespace Testing
} // namespace VSTGUI
