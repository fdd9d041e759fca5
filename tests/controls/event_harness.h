#pragma once
// An offscreen frame that records what the host and the listener see of a control: values,
// edit gestures, opened URLs. Events enter through the frame as the window system sends them.

#include "ui/controls/urlopener.h"

#include "support/controlrecorder.h"

#include "vstgui/testing/offscreen.h"
#include "vstgui/vstgui.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace EventHarness {

using namespace VSTGUI;

// The host's side of the edit gestures, as the frame's editor.
class HostEdits : public VSTGUIEditorInterface
{
public:
	void beginEdit (int32_t index) override { begun.push_back (index); }
	void endEdit (int32_t index) override { ended.push_back (index); }
	// A gesture is open for the tag.
	bool isOpen (int32_t tag) const
	{
		return std::count (begun.begin (), begun.end (), tag) > std::count (ended.begin (), ended.end (), tag);
	}
	bool allClosed () const
	{
		std::vector<int32_t> a (begun), b (ended);
		std::sort (a.begin (), a.end ());
		std::sort (b.begin (), b.end ());
		return a == b;
	}

	std::vector<int32_t> begun;
	std::vector<int32_t> ended;
};

using Listener = bw3test::ControlRecorder;

// Collects the addresses that controls ask to open, instead of launching a browser.
class UrlCapture
{
public:
	UrlCapture ()
	: previous (bw3::UrlOpener::replace ([this] (const std::string& url) {
		urls.push_back (url);
		return true;
	}))
	{}
	~UrlCapture () { bw3::UrlOpener::replace (previous); }
	UrlCapture (const UrlCapture&) = delete;
	UrlCapture& operator= (const UrlCapture&) = delete;

	std::vector<std::string> urls;

private:
	bw3::UrlOpener::Function previous;
};

inline SharedPointer<CBitmap> loadBitmap (const char* name)
{
	setResourcePath (BW3_RESOURCE_DIR);
	auto bitmap = makeOwned<CBitmap> (CResourceDescription (name));
	EXPECT_TRUE (bitmap->isLoaded ()) << name;
	return bitmap;
}

// A resource PNG straight from the file.
inline Testing::Image loadPng (const char* name)
{
	const std::string path = std::string (BW3_RESOURCE_DIR) + "/" + name;
	cairo_surface_t* surface = cairo_image_surface_create_from_png (path.c_str ());
	Testing::Image image (cairo_image_surface_get_width (surface), cairo_image_surface_get_height (surface));
	cairo_t* cr = cairo_create (image.surface ());
	cairo_set_source_surface (cr, surface, 0, 0);
	cairo_paint (cr);
	cairo_destroy (cr);
	cairo_surface_destroy (surface);
	return image;
}

// Colour of the resource PNG at a pixel.
inline CColor pngPixel (const char* name, int x, int y) { return loadPng (name).pixel (x, y); }

inline bool near (const CColor& a, const CColor& b, int tolerance = 3)
{
	return std::abs (a.red - b.red) <= tolerance && std::abs (a.green - b.green) <= tolerance &&
	       std::abs (a.blue - b.blue) <= tolerance;
}

// Source over destination, both opaque results.
inline CColor over (const CColor& source, const CColor& destination)
{
	const double a = source.alpha / 255.;
	const auto mix = [a] (uint8_t s, uint8_t d) { return static_cast<uint8_t> (std::lround (s * a + d * (1. - a))); };
	return CColor (mix (source.red, destination.red), mix (source.green, destination.green),
	               mix (source.blue, destination.blue), 255);
}

inline std::string describe (const CColor& c)
{
	return "(" + std::to_string (c.red) + ", " + std::to_string (c.green) + ", " + std::to_string (c.blue) + ", " +
	       std::to_string (c.alpha) + ")";
}

// An open offscreen frame with a recording editor. Views added to it belong to the frame.
class Window
{
public:
	Window (CCoord width, CCoord height, const CColor& background = kBlackCColor)
	: frame (new CFrame (CRect (0, 0, width, height), &host))
	{
		frame->setBackgroundColor (background);
		frame->open (nullptr, PlatformType::kOffscreen);
	}
	~Window () { frame->close (); }
	Window (const Window&) = delete;
	Window& operator= (const Window&) = delete;

	template <class V>
	V* add (V* view)
	{
		frame->addView (view);
		return view;
	}

	void click (CPoint where, CButtonState buttons = kLButton) { Testing::click (*frame, where, buttons); }
	CMouseEventResult down (CPoint where, CButtonState buttons = kLButton)
	{
		return Testing::mouseDown (*frame, where, buttons);
	}
	CMouseEventResult up (CPoint where, CButtonState buttons = kLButton)
	{
		return Testing::mouseUp (*frame, where, buttons);
	}
	void move (CPoint where) { Testing::mouseMove (*frame, where); }
	bool wheel (CPoint where, float distance, CMouseWheelAxis axis = kMouseWheelAxisY)
	{
		return Testing::wheel (*frame, where, distance, axis);
	}

	Testing::Image render () { return Testing::renderFrame (*frame); }
	// Renders and keeps a picture in the build folder for people to look at.
	Testing::Image snapshot (const std::string& name)
	{
		auto image = render ();
		image.savePNG (std::string (BW3_SNAPSHOT_DIR) + "/" + name + ".png");
		return image;
	}

	HostEdits host;
	CFrame* frame;
};

} // namespace EventHarness
