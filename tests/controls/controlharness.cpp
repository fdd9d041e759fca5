/*
 * Shared offscreen setup for the control tests. FrameHarness opens a CFrame whose editor is its
 * GestureLog, so the host side of edit gestures is recorded, and closes it when destroyed.
 * loadArtwork builds a multi-resolution bitmap from the resource folder, makeNumberedFilmstrip
 * draws a filmstrip of known colours with cairo, and snapshotPath names output files.
 */
#include "controlharness.h"

#include "vstgui/lib/cresourcedescription.h"

#include <cairo.h>

using namespace VSTGUI;

namespace ControlTests {

// gestures is declared before frame in the class, so it already exists when its address is handed
// to the CFrame.
FrameHarness::FrameHarness (const CRect& size)
: frame (new CFrame (size, &gestures))
{
	frame->open (nullptr, PlatformType::kOffscreen);
}

FrameHarness::~FrameHarness () { frame->close (); }

SharedPointer<CBitmap> loadArtwork (const std::string& baseName)
{
	setResourcePath (BW3_RESOURCE_DIR);
	auto bitmap = makeOwned<CBitmap> (CResourceDescription ((baseName + ".png").c_str ()));
	for (const char* suffix : {"_1.5x.png", "_2x.png"})
	{
		const auto path = resolveResourcePath (CResourceDescription ((baseName + suffix).c_str ()));
		// A missing 1.5x or 2x file gives no platform bitmap and is skipped.
		if (auto variant = IPlatformBitmap::createFromPath (path))
		{
			// The scale factor is the variant's width over the base width, e.g. 108 over 54 gives
			// 2.
			variant->setScaleFactor (variant->getSize ().x / bitmap->getWidth ());
			bitmap->addBitmap (variant);
		}
	}
	return bitmap;
}

SharedPointer<CBitmap> makeNumberedFilmstrip (int frameSize, int frameCount)
{
	auto platformBitmap = IPlatformBitmap::create (CPoint (frameSize, frameSize * frameCount));
	cairo_t* cr = cairo_create (platformBitmap->getSurface ());
	for (int i = 0; i < frameCount; ++i)
	{
		// Frame i gets the colour (i, 255 - i, 0) in cairo's 0-to-1 units: frame 0 is pure green,
		// frame 1 has a trace of red.
		cairo_set_source_rgb (cr, i / 255., (255 - i) / 255., 0.);
		cairo_rectangle (cr, 0, i * frameSize, frameSize, frameSize);
		cairo_fill (cr);
	}
	cairo_destroy (cr);
	cairo_surface_mark_dirty (platformBitmap->getSurface ());
	return makeOwned<CBitmap> (platformBitmap);
}

// For example "automation_points" becomes BW3_SNAPSHOT_DIR/automation_points.png.
std::string snapshotPath (const std::string& name) { return std::string (BW3_SNAPSHOT_DIR) + "/" + name + ".png"; }

} // namespace ControlTests
