/*
 * Test helpers that render a frame or a single view into an in-memory cairo image and drive a
 * frame with synthetic mouse, wheel and drop input by calling its platform entry points directly.
 * Image owns one ARGB32 surface, can only be moved, and reads pixels back as straight-alpha
 * colours. The input helpers send events in the order a real pointer would: a hover move before a
 * press, intermediate moves during a drag, and enter then move before a drop.
 */
#include "vstgui/testing/offscreen.h"

#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/cframe.h"

#include <cairo.h>

#include <cmath>
#include <utility>

namespace VSTGUI {
namespace Testing {

Image::Image (int width, int height)
: imageSurface (cairo_image_surface_create (CAIRO_FORMAT_ARGB32, width, height))
, imageWidth (width)
, imageHeight (height)
{}

Image::~Image ()
{
	if (imageSurface)
		cairo_surface_destroy (imageSurface);
}

Image::Image (Image&& other) noexcept
: imageSurface (std::exchange (other.imageSurface, nullptr))
, imageWidth (other.imageWidth)
, imageHeight (other.imageHeight)
{}

// The current surface is freed before taking the other's; the source is left empty, so its
// destructor frees nothing.
Image& Image::operator= (Image&& other) noexcept
{
	if (this != &other)
	{
		if (imageSurface)
			cairo_surface_destroy (imageSurface);
		imageSurface = std::exchange (other.imageSurface, nullptr);
		imageWidth = other.imageWidth;
		imageHeight = other.imageHeight;
	}
	return *this;
}

CColor Image::pixel (int x, int y) const
{
	// Empty images and positions outside the image read as transparent.
	if (!imageSurface || x < 0 || y < 0 || x >= imageWidth || y >= imageHeight)
		return kTransparentCColor;
	// Flushing makes pending cairo drawing reach the pixel memory before it is read.
	cairo_surface_flush (imageSurface);
	const unsigned char* data = cairo_image_surface_get_data (imageSurface);
	const int stride = cairo_image_surface_get_stride (imageSurface);
	// ARGB32 keeps each pixel as one native 32-bit word with alpha in the top byte, so the shifts
	// extract channels whatever the byte order.
	const auto argb = *reinterpret_cast<const uint32_t*> (data + y * stride + x * 4);
	const auto a = static_cast<uint8_t> (argb >> 24);
	const auto unpremultiply = [a] (uint32_t c) {
		// Cairo stores colour premultiplied by alpha: a = 128 with stored red 64 gives round(64 ×
		// 255 / 128) = 128; fully transparent pixels come back black.
		return a == 0 ? uint8_t (0) : static_cast<uint8_t> (std::lround ((c & 0xFF) * 255.0 / a));
	};
	return CColor (unpremultiply (argb >> 16), unpremultiply (argb >> 8), unpremultiply (argb), a);
}

bool Image::savePNG (const std::string& path) const
{
	return imageSurface && cairo_surface_write_to_png (imageSurface, path.c_str ()) == CAIRO_STATUS_SUCCESS;
}

Image renderFrame (CFrame& frame)
{
	const CRect size = frame.getViewSize ();
	// Rounding up keeps a fractional size covered: a width of 100.5 gives 101 pixels.
	Image image (static_cast<int> (std::ceil (size.getWidth ())), static_cast<int> (std::ceil (size.getHeight ())));
	{
		// The block closes the draw context before takeDirtyRect and before the image is returned,
		// the same order the window redraw uses.
		CDrawContext context (image.surface (), CRect (0., 0., image.width (), image.height ()));
		frame.platformDrawRect (&context, size);
	}
	frame.takeDirtyRect ();
	return image;
}

Image renderView (CView& view, double scale)
{
	const CRect size = view.getViewSize ();
	Image image (static_cast<int> (std::ceil (size.getWidth () * scale)),
	             static_cast<int> (std::ceil (size.getHeight () * scale)));
	CDrawContext context (image.surface (), CRect (0., 0., image.width (), image.height ()));
	CGraphicsTransform transform;
	transform.scale (scale, scale);
	// Scaling and then shifting by the scaled origin maps the view's top-left to pixel (0,0): a
	// view at (10,20) at scale 2 lands at (20 − 20, 40 − 40).
	transform.translate (-size.left * scale, -size.top * scale);
	CDrawContext::Transform t (context, transform);
	context.setClipRect (size);
	view.drawRect (&context, size);
	return image;
}

CMouseEventResult mouseDown (CFrame& frame, CPoint where, CButtonState buttons)
{
	return frame.platformOnMouseDown (where, buttons);
}

CMouseEventResult mouseMove (CFrame& frame, CPoint where, CButtonState buttons)
{
	return frame.platformOnMouseMoved (where, buttons);
}

CMouseEventResult mouseUp (CFrame& frame, CPoint where, CButtonState buttons)
{
	return frame.platformOnMouseUp (where, buttons);
}

void click (CFrame& frame, CPoint where, CButtonState buttons)
{
	// The hover move carries only the modifiers, as no button is down yet.
	mouseMove (frame, where, CButtonState (buttons.getModifierState ()));
	mouseDown (frame, where, buttons);
	mouseUp (frame, where, buttons);
}

void drag (CFrame& frame, CPoint from, CPoint to, CButtonState buttons, int steps)
{
	mouseMove (frame, from, CButtonState (buttons.getModifierState ()));
	mouseDown (frame, from, buttons);
	for (int i = 1; i <= steps; ++i)
	{
		// With steps 2 from (0,0) to (10,0) the moves go to (5,0) and (10,0); steps of 0 or less
		// skip straight to the release.
		const double t = static_cast<double> (i) / steps;
		mouseMove (frame, CPoint (from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t), buttons);
	}
	mouseUp (frame, to, buttons);
}

bool wheel (CFrame& frame, CPoint where, float distance, CMouseWheelAxis axis, CButtonState buttons)
{
	return frame.platformOnMouseWheel (where, axis, distance, buttons);
}

namespace {

bool drop (CFrame& frame, CPoint where, IDataPackage* package, CButtonState modifiers)
{
	const DragEventData data {package, where, modifiers};
	frame.platformOnDragEnter (data);
	frame.platformOnDragMove (data);
	return frame.platformOnDrop (data);
}

} // namespace

bool dropFiles (CFrame& frame, CPoint where, const std::vector<std::string>& paths, CButtonState modifiers)
{
	// owned adopts the new package, so it is released when package goes out of scope.
	auto package = owned (new DataPackage ());
	for (const auto& path : paths)
		package->addFilePath (path);
	return drop (frame, where, package, modifiers);
}

bool dropText (CFrame& frame, CPoint where, const std::string& text, CButtonState modifiers)
{
	auto package = owned (new DataPackage ());
	package->addText (text);
	return drop (frame, where, package, modifiers);
}

} // namespace Testing
} // namespace VSTGUI
