// Renders the drawn panels offscreen and checks them at the places that define them.
#include "ui/controls/backgroundview.h"
#include "ui/controls/mybitmap.h"
#include "ui/controls/settingsview.h"
#include "ui/controls/simpledisplay.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace bw3;
using namespace VSTGUI;

namespace {

// Window size in points. Offscreen multiplies it by the zoom, so at 2.0 the surface is 672 x 1424
// pixels.
constexpr CCoord kWindowWidth = 336;
constexpr CCoord kWindowHeight = 712;

// Channels as int rather than bytes, so the differences in near can go negative.
struct Rgb
{
	int red;
	int green;
	int blue;
};

// Passes when each channel is within tolerance. The default of 2 absorbs rounding in blending:
// (240, 242, 244) against (241, 240, 244) passes, but against (240, 238, 244) it fails on green.
bool near (const Rgb& a, const Rgb& b, int tolerance = 2)
{
	return std::abs (a.red - b.red) <= tolerance && std::abs (a.green - b.green) <= tolerance &&
	       std::abs (a.blue - b.blue) <= tolerance;
}

// Lets gtest print an Rgb after << in failure messages, as "(r, g, b)".
std::ostream& operator<< (std::ostream& out, const Rgb& c)
{
	return out << '(' << c.red << ", " << c.green << ", " << c.blue << ')';
}

// An opaque image of a window-sized area at a zoom factor, drawn in window coordinates.
class Offscreen
{
public:
	// The pixel size is rounded to the nearest integer, so 336 at zoom 1.5 gives 504. RGB24 has no
	// alpha channel, which keeps every pixel opaque.
	Offscreen (CCoord width, CCoord height, double zoom, const CColor& paper = kWhiteCColor)
	: scale (zoom)
	, surface (cairo_image_surface_create (CAIRO_FORMAT_RGB24, static_cast<int> (std::lround (width * zoom)),
	                                       static_cast<int> (std::lround (height * zoom))),
	           cairo_surface_destroy)
	{
		// The paper is painted through a short-lived cairo context that is destroyed before the
		// CDrawContext exists, so views always draw over a filled surface.
		cairo_t* cr = cairo_create (surface.get ());
		cairo_set_source_rgb (cr, paper.normRed (), paper.normGreen (), paper.normBlue ());
		cairo_paint (cr);
		cairo_destroy (cr);
		const CRect pixels (0, 0, cairo_image_surface_get_width (surface.get ()),
		                    cairo_image_surface_get_height (surface.get ()));
		// The context gets the pixel rectangle together with the zoom, so views draw in window
		// coordinates and it scales them to device pixels.
		context = owned (new CDrawContext (surface.get (), pixels, zoom));
	}

	// Passing the view's own size as the update rectangle draws all of it.
	void draw (CView& view) { view.drawRect (context, view.getViewSize ()); }

	// The pixel under the window point (x, y), taken at the centre of that window pixel.
	Rgb at (CCoord x, CCoord y)
	{
		// Pending drawing has to reach the surface memory before the raw bytes are read.
		cairo_surface_flush (surface.get ());
		// Example: at zoom 2, window pixel (10, 20) samples device pixel (21, 41), inside the 2 x
		// 2 block that starts at (20, 40). At zoom 1, floor (10.5) is just 10.
		const int px = static_cast<int> (std::floor ((x + 0.5) * scale));
		const int py = static_cast<int> (std::floor ((y + 0.5) * scale));
		const unsigned char* row =
		    cairo_image_surface_get_data (surface.get ()) + py * cairo_image_surface_get_stride (surface.get ());
		// An RGB24 pixel is a native-endian 32-bit word with red in bits 16 to 23 and blue in the
		// low byte. Reading it whole keeps the shifts right on any byte order, and memcpy avoids a
		// misaligned read.
		uint32_t pixel = 0;
		std::memcpy (&pixel, row + 4 * px, sizeof pixel);
		return {static_cast<int> ((pixel >> 16) & 0xff), static_cast<int> ((pixel >> 8) & 0xff),
		        static_cast<int> (pixel & 0xff)};
	}

	// Number of window pixels in rect whose colour is within tolerance of c.
	int count (const CRect& rect, const Rgb& c, int tolerance)
	{
		// Both count and centreOf walk the rectangle through matches.
		return static_cast<int> (matches (rect, c, tolerance).size ());
	}

	// Mean position of those pixels (their centres), or (-1, -1) when there are none.
	CPoint centreOf (const CRect& rect, const Rgb& c, int tolerance)
	{
		const auto points = matches (rect, c, tolerance);
		if (points.empty ())
			return {-1, -1};
		CPoint sum;
		for (const CPoint& p : points)
			sum += p;
		// The mean of the integer window coordinates plus 0.5 gives a pixel centre. Matches at
		// (10, 5) and (11, 5) yield (11.0, 5.5).
		return {sum.x / points.size () + 0.5, sum.y / points.size () + 0.5};
	}

	void save (const std::string& name) const
	{
		cairo_surface_flush (surface.get ());
		// BW3_SNAPSHOT_DIR comes from the build. The PNG is written for people to look at; no test
		// reads it back.
		cairo_surface_write_to_png (surface.get (), (std::string (BW3_SNAPSHOT_DIR) + "/" + name).c_str ());
	}

private:
	// Rows run from top to bottom and columns from left to right, with the right and bottom edges
	// excluded. There is one at () per window pixel, so at zoom 2 only one of each four device
	// pixels is looked at.
	std::vector<CPoint> matches (const CRect& rect, const Rgb& c, int tolerance)
	{
		std::vector<CPoint> points;
		for (CCoord y = rect.top; y < rect.bottom; ++y)
			for (CCoord x = rect.left; x < rect.right; ++x)
				if (near (at (x, y), c, tolerance))
					points.emplace_back (x, y);
		return points;
	}

	// Zoom factor that at () uses to turn window points into device pixels.
	double scale;
	// Declared before context, so it is destroyed after it: the CDrawContext is released while its
	// surface still exists.
	std::unique_ptr<cairo_surface_t, decltype (&cairo_surface_destroy)> surface;
	SharedPointer<CDrawContext> context;
};

// The factor is truncated to a whole percent: ("panels_background", 1.5) gives
// "panels_background_150.png".
std::string percentName (const std::string& stem, double scale)
{
	return stem + "_" + std::to_string (static_cast<int> (scale * 100)) + ".png";
}

// Each TEST_P of this fixture runs once per zoom given at INSTANTIATE_TEST_SUITE_P.
class PanelsAtZoom : public testing::TestWithParam<double>
{};

// The two colours of one strip: the band behind it and its title tab.
struct Strip
{
	Rgb band;
	Rgb title;
};

// One entry per strip, top to bottom, indexed by k in the loop below.
const Strip kStrips[] = {{{233, 203, 193}, {200, 51, 0}},
                         {{241, 217, 198}, {245, 126, 29}},
                         {{192, 227, 240}, {0, 174, 239}},
                         {{203, 228, 207}, {57, 181, 74}}};
// The colour of the panel between the bands.
const Rgb kPanel {240, 242, 244};

TEST_P (PanelsAtZoom, BackgroundDrawsStripsTabsShadingAndBottomBar)
{
	const double scale = GetParam ();
	const auto view = owned (new BackgroundView (CRect (0, 0, kWindowWidth, kWindowHeight)));
	Offscreen image (kWindowWidth, kWindowHeight, scale);
	image.draw (*view);
	image.save (percentName ("panels_background", scale));

	for (int k = 0; k < 4; ++k)
	{
		SCOPED_TRACE ("strip " + std::to_string (k));
		// Strips are 140 pixels apart, so strip 2 starts at y 280.
		const CCoord t = 140.0 * k;
		const Strip& strip = kStrips[k];
		// (320, t + 1) sits near the right end of the band's first row, and (2, t + 26) near the
		// bottom left of the tab.
		EXPECT_TRUE (near (image.at (320, t + 1), strip.band)) << image.at (320, t + 1);
		EXPECT_TRUE (near (image.at (2, t + 26), strip.title)) << image.at (2, t + 26);
		// The slanted right edge of the title tab: apex at (94, t + 11), foot at 84 and 104.
		EXPECT_TRUE (near (image.at (92, t + 4), strip.title)) << image.at (92, t + 4);
		// Each pair at the same row brackets the slanted edge: at t + 20, x 86 is still tab and x
		// 91 is band. At t + 27, even x 85 is already band.
		EXPECT_TRUE (near (image.at (86, t + 20), strip.title)) << image.at (86, t + 20);
		EXPECT_TRUE (near (image.at (91, t + 20), strip.band)) << image.at (91, t + 20);
		EXPECT_TRUE (near (image.at (85, t + 27), strip.band)) << image.at (85, t + 27);
		EXPECT_TRUE (near (image.at (96, t + 4), strip.band)) << image.at (96, t + 4);
		// Just below the band the panel colour starts.
		EXPECT_TRUE (near (image.at (320, t + 28), kPanel)) << image.at (320, t + 28);

		// Shading band from t + 101 to t + 120.62: dark edges, a faint tint between.
		const Rgb topEdge = image.at (320, t + 101);
		const Rgb middle = image.at (320, t + 110);
		const Rgb bottomEdge = image.at (320, t + 120);
		// Only green is compared. The top edge must be more than 15 darker than the panel, the
		// bottom edge more than 10, and the middle darker by less than 10.
		EXPECT_LT (topEdge.green, kPanel.green - 15) << topEdge;
		EXPECT_LT (bottomEdge.green, kPanel.green - 10) << bottomEdge;
		EXPECT_LT (middle.green, kPanel.green) << middle;
		EXPECT_GT (middle.green, kPanel.green - 10) << middle;
		// Rows t + 100 and t + 122, just outside the shading band, stay plain panel.
		EXPECT_TRUE (near (image.at (320, t + 100), kPanel)) << image.at (320, t + 100);
		EXPECT_TRUE (near (image.at (320, t + 122), kPanel)) << image.at (320, t + 122);
	}

	// The dark bar runs from row 676 to the window's last pixel (335, 711). Row 675 is still
	// panel.
	EXPECT_TRUE (near (image.at (200, 676), {66, 66, 66})) << image.at (200, 676);
	EXPECT_TRUE (near (image.at (335, 711), {66, 66, 66})) << image.at (335, 711);
	EXPECT_TRUE (near (image.at (200, 675), kPanel)) << image.at (200, 675);
}

TEST_P (PanelsAtZoom, BackgroundCaptionsSitOnTheirStrips)
{
	const double scale = GetParam ();
	const auto view = owned (new BackgroundView (CRect (0, 0, kWindowWidth, kWindowHeight)));
	Offscreen image (kWindowWidth, kWindowHeight, scale);
	image.draw (*view);

	// "LOOP 2 SIZE" in white on the orange tab of the second strip, centred in its label
	// (y 141 to 169, left-aligned from x = 6).
	const CPoint title = image.centreOf (CRect (0, 140, 84, 168), {255, 255, 255}, 60);
	// Near-white pixels, tolerance 60, inside the tab area (rows 140 to 167) are averaged. Their
	// centre must lie within 1.5 of y 155, the middle of the label's 141 to 169.
	EXPECT_NEAR (title.y, 155, 1.5);
	// Only bounds on x, since how far the left-aligned text reaches depends on the font.
	EXPECT_GT (title.x, 6);
	EXPECT_LT (title.x, 60);
	// Black captions on the band, right of the tab.
	EXPECT_GT (image.count (CRect (100, 141, 174, 169), {0, 0, 0}, 60), 10);
	// The small captions under the buttons of the last strip.
	EXPECT_GT (image.count (CRect (23, 540, 63, 560), {70, 62, 64}, 60), 5);
}

TEST (PanelsTest, BackgroundCaptionLabelsInCreationOrder)
{
	const auto view = owned (new BackgroundView (CRect (0, 0, kWindowWidth, kWindowHeight)));
	// 16 band captions, then five captions per strip, then the product name: 37 children in all.
	// The checks below show the band captions go column by column, each column across the four
	// strips. So index 1 is strip 1 (y 141), and index 15 is column 3 of strip 3 (y 421).
	ASSERT_EQ (view->getNbViews (), 4u * 4u + 4u * 5u + 1u);

	// dynamic_cast yields null for a child that is not a CTextLabel, and only label (1) is
	// asserted non-null.
	const auto label = [&view] (uint32_t index) { return dynamic_cast<CTextLabel*> (view->getView (index)); };
	ASSERT_NE (label (1), nullptr);
	EXPECT_EQ (label (1)->getText (), "LOOP 2 SIZE");
	EXPECT_EQ (label (1)->getViewSize (), CRect (6, 141, 100, 169));
	EXPECT_EQ (label (1)->getHoriAlign (), kLeftText);
	EXPECT_EQ (label (4)->getText (), "DRY / WET");
	EXPECT_EQ (label (15)->getText (), "PITCH");
	EXPECT_EQ (label (15)->getViewSize (), CRect (276, 421, 350, 449));

	// Per strip: LOOP, FX, FX SELECT, REV, ON/OFF at z = 120 + 140 k.
	EXPECT_EQ (label (16 + 5 + 2)->getText (), "FX SELECT");
	EXPECT_EQ (label (16 + 5 + 2)->getViewSize (), CRect (139, 260, 199, 280));
	EXPECT_EQ (label (16 + 5 + 2)->getHoriAlign (), kCenterText);

	// The product name is the last child.
	CTextLabel* productName = label (view->getNbViews () - 1);
	EXPECT_EQ (productName->getText (), "BRINDLEWAVE");
	EXPECT_EQ (productName->getViewSize (), CRect (6, 678, 106, 710));
	EXPECT_EQ (productName->getFontColor (), CColor (200, 200, 200, 255));
}

TEST_P (PanelsAtZoom, SettingsPanelIsRoundedTranslucentWithSeparatorBars)
{
	const double scale = GetParam ();
	const auto view = owned (new SettingsView (CRect (0, 0, kWindowWidth, kWindowHeight)));
	// A fully transparent view background leaves only the drawn panel over the white paper.
	view->setBackgroundColor (CColor (255, 255, 255, 0));
	Offscreen image (kWindowWidth, kWindowHeight, scale); // over white paper
	image.draw (*view);
	image.save (percentName ("panels_settings", scale));

	// Black at 82 % over white; the bars at 82 % over that.
	const auto over = [] (int colour, int below) {
		// Blends 82 % of colour over below. The panel is over (0, 255) = round (45.9) = 46. Dark
		// is over (52, 46) = round (50.92) = 51, and light is over (92, 46) = round (83.72) = 84.
		return static_cast<int> (std::lround (colour * 0.82 + below * 0.18));
	};
	const int shade = over (0, 255);
	const Rgb panel {shade, shade, shade};
	const Rgb dark {over (52, shade), over (52, shade), over (52, shade)};
	const Rgb light {over (92, shade), over (92, shade), over (92, shade)};

	EXPECT_TRUE (near (image.at (168, 300), panel)) << image.at (168, 300);
	// The left edge halfway down is panel: only the corners are rounded.
	EXPECT_TRUE (near (image.at (0, 356), panel)) << image.at (0, 356);
	// Rounded corners of radius 12 leave the paper visible.
	EXPECT_TRUE (near (image.at (0, 0), {255, 255, 255}, 20)) << image.at (0, 0);
	EXPECT_TRUE (near (image.at (335, 711), {255, 255, 255}, 20)) << image.at (335, 711);
	// The centre of (6, 6) lies about 7.8 from the corner centre (12, 12), inside the radius. The
	// centre of (0, 0) lies about 16.3 away, outside it.
	EXPECT_TRUE (near (image.at (6, 6), panel)) << image.at (6, 6);

	// Upper separator: dark from 8, light from 108 to 228, dark again to 328.
	EXPECT_TRUE (near (image.at (7, 42), panel)) << image.at (7, 42);
	EXPECT_TRUE (near (image.at (8, 42), dark)) << image.at (8, 42);
	EXPECT_TRUE (near (image.at (107, 42), dark)) << image.at (107, 42);
	EXPECT_TRUE (near (image.at (108, 42), light)) << image.at (108, 42);
	EXPECT_TRUE (near (image.at (227, 38), light)) << image.at (227, 38);
	EXPECT_TRUE (near (image.at (228, 45), dark)) << image.at (228, 45);
	EXPECT_TRUE (near (image.at (327, 42), dark)) << image.at (327, 42);
	EXPECT_TRUE (near (image.at (328, 42), panel)) << image.at (328, 42);
	// Rows 37 and 46 are panel while rows 38 to 45 hold the bar, which bounds its height.
	EXPECT_TRUE (near (image.at (168, 37), panel)) << image.at (168, 37);
	EXPECT_TRUE (near (image.at (168, 46), panel)) << image.at (168, 46);

	// Lower separator: light from 53 to 283.
	EXPECT_TRUE (near (image.at (52, 416), dark)) << image.at (52, 416);
	EXPECT_TRUE (near (image.at (53, 416), light)) << image.at (53, 416);
	EXPECT_TRUE (near (image.at (282, 416), light)) << image.at (282, 416);
	EXPECT_TRUE (near (image.at (283, 416), dark)) << image.at (283, 416);
}

// Runs each TEST_P at 100 % and 200 %, named "100percent" and "200percent" in the test names.
INSTANTIATE_TEST_SUITE_P (Zoom, PanelsAtZoom, testing::Values (1.0, 2.0),
                          [] (const testing::TestParamInfo<double>& zoom) {
	                          return std::to_string (static_cast<int> (zoom.param * 100)) + "percent";
                          });

TEST (PanelsTest, SimpleDisplayRedrawsEvenForTheSameText)
{
	// No listener is needed; only the text and the dirty flag are checked.
	SimpleDisplay display (CRect (102, 83, 153, 99), nullptr);
	display.setText ("73%");
	EXPECT_TRUE (display.isDirty ());
	display.setDirty (false);
	display.setText ("73%");
	// Setting the same text again must still mark the view dirty, so that a repeated value is
	// redrawn.
	EXPECT_TRUE (display.isDirty ());
	EXPECT_EQ (display.getText (), "73%");
}

TEST (PanelsTest, SimpleDisplayDrawsItsTextCentredWithoutBackground)
{
	SimpleDisplay display (CRect (102, 83, 153, 99), nullptr);
	const auto font = makeOwned<CFontDesc> ("Arial", 12);
	display.setFont (font);
	display.setFontColor (kBlackCColor);
	display.setText ("73%");

	// A 336 x 120 window at zoom 2 holds the display's rectangle at y 83 to 99.
	Offscreen image (kWindowWidth, 120, 2.0);
	image.draw (display);
	// Drawing clears the dirty flag.
	EXPECT_FALSE (display.isDirty ());

	// Tolerance 120 also takes in grey antialiased pixels. With no ink at all, centreOf returns
	// (-1, -1), which the ASSERT catches.
	const CPoint ink = image.centreOf (CRect (102, 83, 153, 99), {0, 0, 0}, 120);
	ASSERT_GE (ink.x, 0) << "no text drawn";
	// The centre of the rectangle is x 127.5, y 91.
	EXPECT_NEAR (ink.x, (102 + 153) / 2.0, 1.5);
	EXPECT_NEAR (ink.y, (83 + 99) / 2.0, 2.0);
	// No background: the paper stays white around the text.
	EXPECT_TRUE (near (image.at (103, 84), {255, 255, 255})) << image.at (103, 84);
}

// Points the resource lookup at BW3_RESOURCE_DIR for each test and puts the previous path back
// afterwards, so other tests in the process see it unchanged.
class MyBitmapTest : public testing::Test
{
protected:
	void SetUp () override
	{
		previousPath = getResourcePath ();
		setResourcePath (BW3_RESOURCE_DIR);
	}
	void TearDown () override { setResourcePath (previousPath); }

private:
	std::string previousPath;
};

TEST_F (MyBitmapTest, ScaledRepresentationsGetTheirPixelWidthOverTheBitmapWidth)
{
	const auto knob = makeOwned<MyBitmap> (CResourceDescription ("knob_red.png"));
	ASSERT_TRUE (knob->isLoaded ());
	// The 54-pixel base width is the point size the later checks compare against.
	ASSERT_EQ (knob->getWidth (), 54);

	EXPECT_TRUE (knob->addScaledRepresentation ("knob_red_1.5x.png"));
	EXPECT_TRUE (knob->addScaledRepresentation ("knob_red_2x.png"));
	ASSERT_EQ (knob->getNumBitmaps (), 3u);
	EXPECT_EQ (knob->getBestPlatformBitmapForScaleFactor (2.0)->getScaleFactor (), 2.0);
	// The 2x image is 108 pixels wide: 108 / 54 gives the scale factor 2.0.
	EXPECT_EQ (knob->getBestPlatformBitmapForScaleFactor (2.0)->getSize ().x, 108);
	EXPECT_EQ (knob->getBestPlatformBitmapForScaleFactor (1.5)->getScaleFactor (), 1.5);
	// The size in points stays that of the 1x image.
	EXPECT_EQ (knob->getWidth (), 54);
}

TEST_F (MyBitmapTest, MissingOrMismatchedRepresentationIsRefusedAndTheBitmapStillDraws)
{
	const auto button = makeOwned<MyBitmap> (CResourceDescription ("push_red.png"));
	ASSERT_TRUE (button->isLoaded ());

	// Each refused call returns false and adds nothing, so the count stays at 1.
	EXPECT_FALSE (button->addScaledRepresentation ("push_red_3x.png"));
	// A knob strip does not have the button's proportions.
	EXPECT_FALSE (button->addScaledRepresentation ("knob_red_2x.png"));
	EXPECT_EQ (button->getNumBitmaps (), 1u);

	// A 20 x 20 view, drawn at zoom 2 with only the 1x image available.
	Offscreen image (20, 20, 2.0);
	const auto view = owned (new CView (CRect (0, 0, 20, 20)));
	view->setBackground (button);
	image.draw (*view);
	// Loose tolerance of 40 around the red of the first strip, because the image is scaled up.
	EXPECT_TRUE (near (image.at (4, 10), {200, 51, 0}, 40)) << image.at (4, 10);
}

TEST_F (MyBitmapTest, WithoutABaseImageNothingIsAdded)
{
	// A missing base image leaves the bitmap unloaded with no platform bitmaps, and no
	// representation can be added to it.
	const auto missing = makeOwned<MyBitmap> (CResourceDescription ("no_such_image.png"));
	EXPECT_FALSE (missing->isLoaded ());
	EXPECT_FALSE (missing->addScaledRepresentation ("knob_red_2x.png"));
	EXPECT_EQ (missing->getNumBitmaps (), 0u);
}

} // namespace
