// Checks the committed artwork in resource/ against what the editor loads and the controls expect.
#include "ui/bitmapcatalog.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace bw3;

namespace {

const std::string kResourceDir = BW3_RESOURCE_DIR;

struct SurfaceRelease
{
	void operator() (cairo_surface_t* surface) const { cairo_surface_destroy (surface); }
};

class PngImage
{
public:
	explicit PngImage (const std::string& fileName)
	: surface (cairo_image_surface_create_from_png ((kResourceDir + "/" + fileName).c_str ()))
	{}

	bool loaded () const { return cairo_surface_status (surface.get ()) == CAIRO_STATUS_SUCCESS; }
	int width () const { return cairo_image_surface_get_width (surface.get ()); }
	int height () const { return cairo_image_surface_get_height (surface.get ()); }

	// Unpremultiplied 8-bit red, green, blue, alpha of one pixel.
	std::vector<int> rgba (int x, int y)
	{
		cairo_surface_flush (surface.get ());
		const unsigned char* row = cairo_image_surface_get_data (surface.get ()) +
		                           static_cast<std::ptrdiff_t> (y) * cairo_image_surface_get_stride (surface.get ());
		uint32_t pixel = 0;
		std::memcpy (&pixel, row + 4 * x, sizeof pixel);
		const int alpha = static_cast<int> (pixel >> 24);
		const auto channel = [pixel, alpha] (int shift) {
			const int premultiplied = static_cast<int> ((pixel >> shift) & 0xff);
			return alpha == 0 ? 0 : (premultiplied * 255 + alpha / 2) / alpha;
		};
		return {channel (16), channel (8), channel (0), alpha};
	}

private:
	std::unique_ptr<cairo_surface_t, SurfaceRelease> surface;
};

std::string variantName (const std::string& base, const std::string& suffix)
{
	return base.substr (0, base.size () - 4) + suffix + ".png";
}

TEST (ResourceTest, EveryBitmapExistsWithExactlyScaledVariants)
{
	for (const auto& resource : kEditorBitmaps)
	{
		SCOPED_TRACE (resource.name);
		const PngImage base (resource.name);
		ASSERT_TRUE (base.loaded ());
		ASSERT_GT (base.width (), 0);
		if (!resource.hasScaledRepresentations)
			continue;
		const struct
		{
			const char* suffix;
			double scale;
		} variants[] = {{"_1.5x", 1.5}, {"_2x", 2.0}};
		for (const auto& variant : variants)
		{
			const PngImage scaled (variantName (resource.name, variant.suffix));
			ASSERT_TRUE (scaled.loaded ()) << variant.suffix;
			EXPECT_EQ (scaled.width (), base.width () * variant.scale) << variant.suffix;
			EXPECT_EQ (scaled.height (), base.height () * variant.scale) << variant.suffix;
		}
	}
}

// Sizes fixed by the rectangles of the controls that draw the bitmaps unscaled.
TEST (ResourceTest, BitmapsMatchTheirControlRectangles)
{
	const struct
	{
		const char* name;
		int width;
		int height;
	} fixed[] = {{"push_off.png", 20, 20},    {"push_pressed.png", 20, 20}, {"push_red.png", 20, 20},
	             {"push_yellow.png", 20, 20}, {"push_blue.png", 20, 20},    {"push_green.png", 20, 20},
	             {"tab_seq_off.png", 50, 38}, {"tab_seq_on.png", 50, 38},   {"tab_scope_off.png", 50, 38},
	             {"tab_scope_on.png", 50, 38}};
	for (const auto& entry : fixed)
	{
		SCOPED_TRACE (entry.name);
		const PngImage image (entry.name);
		EXPECT_EQ (image.width (), entry.width);
		EXPECT_EQ (image.height (), entry.height);
	}

	// The switch is as wide as its bitmap and half as high: two whole frames.
	const PngImage switchStrip ("switch_blue.png");
	EXPECT_EQ (switchStrip.height () % 2, 0);

	// The sequencer's menus and buttons sit at y = 94 in a view 115 pixels high.
	for (const char* name : {"menu_loop.png", "menu_param.png", "menu_step_speed.png", "recall.png", "clear.png"})
	{
		SCOPED_TRACE (name);
		EXPECT_LE (94 + PngImage (name).height (), 115);
	}
}

// The knob derives its frames from a vertical strip of squares: count = height / width. 101
// frames give one frame per step of the 0..100 knobs and an upright pointer at the centre.
TEST (ResourceTest, KnobStripsAreVerticalStripsOfSquareFrames)
{
	constexpr int kFrames = 101;
	constexpr int kKnobSize = 54; // the knobs' rectangles are 54 x 54
	const struct
	{
		const char* name;
		std::vector<int> colour;
	} knobs[] = {{"knob_red.png", {200, 51, 0, 255}},
	             {"knob_yellow.png", {245, 126, 29, 255}},
	             {"knob_blue.png", {0, 174, 239, 255}},
	             {"knob_green.png", {57, 181, 74, 255}}};
	for (const auto& knob : knobs)
	{
		SCOPED_TRACE (knob.name);
		for (const char* suffix : {"", "_1.5x", "_2x"})
		{
			const PngImage strip (variantName (knob.name, suffix));
			EXPECT_EQ (strip.height () % strip.width (), 0) << suffix;
			EXPECT_EQ (strip.height () / strip.width (), kFrames) << suffix;
		}

		PngImage strip (knob.name);
		ASSERT_EQ (strip.width (), kKnobSize);
		// The value arc ends at the lower right: in the loop colour at full scale only.
		const int x = 43;
		const int lastFrameTop = (kFrames - 1) * kKnobSize;
		const auto lit = strip.rgba (x, lastFrameTop + 43);
		const auto unlit = strip.rgba (x, 43);
		for (int c = 0; c < 4; ++c)
			EXPECT_NEAR (lit[c], knob.colour[c], 2) << "channel " << c;
		EXPECT_NE (unlit, lit);
	}
}

} // namespace
