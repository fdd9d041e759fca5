#pragma once
// What the X server shows of a window's area: its distinct colours, and a PNG for people to look at.

#include <cairo.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace bw3test {

class Screenshot
{
public:
	// Empty when the server gives no picture (the window is gone, or the area is off the screen).
	Screenshot (xcb_connection_t* connection, xcb_window_t window, int x, int y, int width, int height)
	{
		auto reply =
		    xcb_get_image_reply (connection,
		                         xcb_get_image (connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t> (x),
		                                        static_cast<int16_t> (y), static_cast<uint16_t> (width),
		                                        static_cast<uint16_t> (height), ~0u),
		                         nullptr);
		if (!reply)
			return;
		const auto* data = reinterpret_cast<const uint32_t*> (xcb_get_image_data (reply));
		if (xcb_get_image_data_length (reply) == width * height * 4)
		{
			pixels.assign (data, data + width * height);
			w = width;
			h = height;
		}
		std::free (reply);
	}

	size_t colourCount () const
	{
		std::set<uint32_t> colours;
		for (const uint32_t pixel : pixels)
			colours.insert (pixel & 0xFFFFFF);
		return colours.size ();
	}

	bool writePng (const std::string& path) const
	{
		if (pixels.empty ())
			return false;
		cairo_surface_t* surface = cairo_image_surface_create (CAIRO_FORMAT_RGB24, w, h);
		cairo_surface_flush (surface);
		unsigned char* target = cairo_image_surface_get_data (surface);
		const int stride = cairo_image_surface_get_stride (surface);
		for (int row = 0; row < h; ++row)
			std::copy (pixels.begin () + row * w, pixels.begin () + (row + 1) * w,
			           reinterpret_cast<uint32_t*> (target + row * stride));
		cairo_surface_mark_dirty (surface);
		const bool written = cairo_surface_write_to_png (surface, path.c_str ()) == CAIRO_STATUS_SUCCESS;
		cairo_surface_destroy (surface);
		return written;
	}

private:
	std::vector<uint32_t> pixels;
	int w {0};
	int h {0};
};

} // namespace bw3test
