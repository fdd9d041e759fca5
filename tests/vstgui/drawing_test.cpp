/*
 * Renders VSTGUI frames offscreen through Testing::renderFrame and checks chosen pixels against
 * the colours each scene should leave. The tests cover how containers clip, fade and turn
 * transparent; how zoom scales both the window and the drawing; which pixels aliased lines,
 * stroked rectangles and filled polygons cover; and how gradients, rounded paths, global alpha and
 * text come out. Bitmaps are loaded by name from a per-test resource folder, and the
 * representation drawn depends on the zoom. Some renders are saved as PNGs under outputPath.
 */
#include "testhelpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace bw3test {
namespace {

// Fully opaque primaries, so that pixels can be compared exactly.
constexpr CColor kRed (255, 0, 0, 255);
constexpr CColor kGreen (0, 255, 0, 255);
constexpr CColor kBlue (0, 0, 255, 255);

TEST (VstguiDrawing, ChildrenDrawOverTheBackgroundAndAreClipped)
{
	OffscreenFrame frame (100, 100);
	frame->setBackgroundColor (kBlue);
	auto* container = new CViewContainer (CRect (20, 20, 60, 60));
	container->setBackgroundColor (kGreen);
	// Sticks out of its container: the part outside must not show.
	container->addView (new ColourView (CRect (30, 30, 80, 80), kRed));
	// Child rectangles are relative to their container. The red view begins at 20+30=50 in the
	// frame, so (55,55) is red, and clipping at the container's edge at 60 leaves (65,65) blue.
	frame->addView (container);

	const auto image = Testing::renderFrame (*frame);
	EXPECT_EQ (image.pixel (5, 5), kBlue);
	EXPECT_EQ (image.pixel (25, 25), kGreen);
	EXPECT_EQ (image.pixel (55, 55), kRed);
	EXPECT_EQ (image.pixel (65, 65), kBlue);
}

TEST (VstguiDrawing, AlphaValueAndTransparencyOfContainers)
{
	OffscreenFrame frame (40, 20);
	frame->setBackgroundColor (kWhiteCColor);
	auto* faded = new CViewContainer (CRect (0, 0, 20, 20));
	faded->setBackgroundColor (kBlackCColor);
	// Black at half alpha over white comes out near 127 grey. sameColour allows for the rounding.
	faded->setAlphaValue (0.5f);
	auto* transparent = new CViewContainer (CRect (20, 0, 40, 20));
	transparent->setBackgroundColor (kBlackCColor);
	// A transparent container paints no background, so the white frame shows through.
	transparent->setTransparency (true);
	frame->addView (faded);
	frame->addView (transparent);

	const auto image = Testing::renderFrame (*frame);
	EXPECT_TRUE (sameColour (image.pixel (10, 10), CColor (127, 127, 127, 255)));
	EXPECT_EQ (image.pixel (30, 10), kWhiteCColor);
}

// The zoom factor and the window width it should give: 200 points times the zoom.
struct ZoomCase
{
	double zoom;
	int windowWidth;
};

class VstguiZoomDrawing : public ::testing::TestWithParam<ZoomCase>
{};

TEST_P (VstguiZoomDrawing, ZoomScalesTheWindowAndTheDrawing)
{
	const auto [zoom, windowWidth] = GetParam ();
	OffscreenFrame frame (200, 100);
	frame->setBackgroundColor (kWhiteCColor);
	frame->addView (new ColourView (CRect (40, 20, 80, 60), kRed));
	frame->setZoom (zoom);
	EXPECT_DOUBLE_EQ (frame->getScaleFactor (), zoom);

	const auto image = Testing::renderFrame (*frame);
	EXPECT_EQ (image.width (), windowWidth);
	// Maps a point coordinate to a pixel by truncation. At zoom 0.75, 40 maps to 30 and 20 to 15,
	// so (31,16) lies just inside the red square and (29,30) just outside its left edge.
	const auto at = [zoom] (double v) { return static_cast<int> (v * zoom); };
	EXPECT_EQ (image.pixel (at (40) + 1, at (20) + 1), kRed);
	EXPECT_EQ (image.pixel (at (80) - 1, at (60) - 1), kRed);
	EXPECT_EQ (image.pixel (at (40) - 1, at (40)), kWhiteCColor);
	EXPECT_EQ (image.pixel (at (80) + 1, at (40)), kWhiteCColor);
	// The file name carries the zoom in percent, e.g. zoom_75.png.
	image.savePNG (outputPath ("zoom_" + std::to_string (static_cast<int> (zoom * 100)) + ".png"));
}

INSTANTIATE_TEST_SUITE_P (Zooms, VstguiZoomDrawing,
                          ::testing::Values (ZoomCase {0.75, 150}, ZoomCase {1.0, 200}, ZoomCase {1.5, 300},
                                             ZoomCase {2.0, 400}));

TEST (VstguiDrawing, LinesRectsAndPolygonsCoverTheExpectedPixels)
{
	OffscreenFrame frame (40, 40);
	frame->setBackgroundColor (kWhiteCColor);
	class Shapes : public CView
	{
	public:
		using CView::CView;
		void draw (CDrawContext* context) override
		{
			// Aliased drawing makes the one-pixel line cover column 5 alone, leaving columns 4 and
			// 6 white.
			context->setDrawMode (kAliasing);
			context->setFrameColor (kRed);
			context->setLineWidth (1);
			context->drawLine (CPoint (5, 0), CPoint (5, 40));
			context->setFrameColor (kBlue);
			// The stroked rectangle from 10 to 20 marks columns 10 and 19 and leaves column 20 and
			// the inside white.
			context->drawRect (CRect (10, 10, 20, 20), kDrawStroked);
			context->setFillColor (kGreen);
			// The triangle covers the upper-right half of the square from 25 to 39. (37,30) lies
			// inside it and (27,37) lies below the diagonal.
			context->drawPolygon ({CPoint (25, 25), CPoint (39, 25), CPoint (39, 39)}, kDrawFilled);
		}
	};
	frame->addView (new Shapes (CRect (0, 0, 40, 40)));
	const auto image = Testing::renderFrame (*frame);
	EXPECT_EQ (image.pixel (5, 20), kRed);
	EXPECT_EQ (image.pixel (4, 20), kWhiteCColor);
	EXPECT_EQ (image.pixel (6, 20), kWhiteCColor);
	EXPECT_EQ (image.pixel (10, 15), kBlue) << "left border pixel";
	EXPECT_EQ (image.pixel (19, 15), kBlue) << "right border pixel inside the rectangle";
	EXPECT_EQ (image.pixel (20, 15), kWhiteCColor);
	EXPECT_EQ (image.pixel (15, 15), kWhiteCColor);
	EXPECT_EQ (image.pixel (37, 30), kGreen);
	EXPECT_EQ (image.pixel (27, 37), kWhiteCColor);
}

TEST (VstguiDrawing, GradientRoundRectGlobalAlphaAndText)
{
	OffscreenFrame frame (120, 60);
	frame->setBackgroundColor (kWhiteCColor);
	class Painting : public CView
	{
	public:
		using CView::CView;
		void draw (CDrawContext* context) override
		{
			context->setDrawMode (kAntiAliasing);
			auto path = owned (context->createGraphicsPath ());
			path->addRect (CRect (0, 0, 40, 60));
			auto gradient = owned (path->createGradient (0., 1., kBlackCColor, kWhiteCColor));
			// A vertical gradient from black at the top to white at the bottom over 60 px. Red
			// stays under 20 near the top, is about 128 halfway down, and is over 235 near the
			// bottom.
			context->fillLinearGradient (path, *gradient, CPoint (0, 0), CPoint (0, 60), false);

			auto round = owned (context->createGraphicsPath ());
			round->addRoundRect (CRect (50, 10, 110, 50), 12);
			context->setFillColor (kBlue);
			// Half-alpha blue over white gives about (127,127,255). Alpha is set back to 1 so the
			// text is drawn opaque.
			context->setGlobalAlpha (0.5f);
			context->drawGraphicsPath (round, CDrawContext::kPathFilled);
			context->setGlobalAlpha (1.f);

			auto* font = new CFontDesc ("Arial", 14, kBoldFace);
			context->setFont (font);
			font->forget ();
			context->setFontColor (kBlackCColor);
			context->drawString ("Wave", CRect (50, 10, 110, 50), kCenterText, true);
			// Kept in the view so the test can check the measured width after rendering.
			width = context->getStringWidth ("Wave");
		}
		CCoord width {0};
	};
	auto* painting = new Painting (CRect (0, 0, 120, 60));
	frame->addView (painting);
	const auto image = Testing::renderFrame (*frame);
	image.savePNG (outputPath ("painting.png"));

	EXPECT_LT (image.pixel (20, 2).red, 20);
	EXPECT_NEAR (image.pixel (20, 30).red, 128, 6);
	EXPECT_GT (image.pixel (20, 58).red, 235);
	EXPECT_TRUE (sameColour (image.pixel (55, 45), CColor (127, 127, 255, 255), 3)) << "half-transparent blue";
	// (51,11) falls inside the rounded-off corner of radius 12, so it stays white.
	EXPECT_EQ (image.pixel (51, 11), kWhiteCColor) << "the corner is rounded off";
	EXPECT_GT (painting->width, 30.);
	EXPECT_LT (painting->width, 50.);
	// Inside the rounded rectangle the blended blue has red near 127 and the background has 255,
	// so only glyph pixels fall below 60.
	int dark = 0;
	for (int x = 50; x < 110; ++x)
		for (int y = 10; y < 50; ++y)
			dark += image.pixel (x, y).red < 60 ? 1 : 0;
	EXPECT_GT (dark, 40) << "the text left dark pixels";
}

TEST (VstguiDrawing, TextLabelDrawsBackgroundFrameAndAlignedText)
{
	OffscreenFrame frame (100, 30);
	auto* label = new CTextLabel (CRect (0, 0, 100, 30), "IIII");
	label->setBackColor (kBlue);
	label->setFrameColor (kRed);
	label->setFontColor (kWhiteCColor);
	label->setHoriAlign (kLeftText);
	label->setTextInset (CPoint (2, 0));
	frame->addView (label);

	auto image = Testing::renderFrame (*frame);
	// Column 0 holds the red frame, and (50,1) lies just inside it, on the blue background.
	EXPECT_EQ (image.pixel (0, 15), kRed);
	EXPECT_EQ (image.pixel (50, 1), kBlue);
	int firstWhite = -1;
	// Scans row 15 for the first near-white pixel. With an inset of 2, the left-aligned glyphs
	// should start between x=2 and x=7.
	for (int x = 1; x < 100 && firstWhite < 0; ++x)
		if (image.pixel (x, 15).red > 128 && image.pixel (x, 15).blue > 128 && image.pixel (x, 15).green > 128)
			firstWhite = x;
	EXPECT_GE (firstWhite, 2);
	EXPECT_LT (firstWhite, 8) << "left-aligned text starts at the inset";

	// With no frame and a transparent label, the green frame background shows at column 0 and to
	// the right of the text.
	label->setStyle (CParamDisplay::kNoFrame);
	label->setTransparency (true);
	frame->setBackgroundColor (kGreen);
	image = Testing::renderFrame (*frame);
	EXPECT_EQ (image.pixel (0, 15), kGreen);
	EXPECT_EQ (image.pixel (90, 15), kGreen);
}

// Bitmaps with 1x, 1.5x and 2x representations in distinct colours show which one was drawn.
class VstguiBitmaps : public ::testing::Test
{
protected:
	void SetUp () override
	{
		// A folder per test: ctest runs the tests of this fixture side by side, and a test rewriting
		// a file that another is reading makes that one fail.
		const std::string test = ::testing::UnitTest::GetInstance ()->current_test_info ()->name ();
		folder = std::filesystem::path (outputPath ("resources-" + test));
		std::filesystem::create_directories (folder);
		// One tile of 10x20 points, stored at 1x, 1.5x and 2x pixel sizes in three colours, so the
		// colour drawn shows which one was used.
		writeSolidPNG ((folder / "tile.png").string (), 10, 20, kRed);
		writeSolidPNG ((folder / "tile_1.5x.png").string (), 15, 30, kGreen);
		writeSolidPNG ((folder / "tile_2x.png").string (), 20, 40, kBlue);
		// Bitmaps named in a CResourceDescription are then looked up in this folder.
		setResourcePath (folder.string ());
	}
	void TearDown () override { setResourcePath (""); }

	// Loads the named file, gives its platform bitmap a scale factor of its pixel width over the
	// base width in points (15/10 = 1.5, 20/10 = 2), and adds it to the bitmap. Returns false when
	// the file does not load.
	static bool addRepresentation (CBitmap& bitmap, const char* name)
	{
		auto variant = owned (new CBitmap (CResourceDescription (name)));
		auto platformBitmap = variant->getPlatformBitmap ();
		if (!platformBitmap)
			return false;
		platformBitmap->setScaleFactor (platformBitmap->getSize ().x / bitmap.getWidth ());
		return bitmap.addBitmap (platformBitmap);
	}

	std::filesystem::path folder;
};

TEST_F (VstguiBitmaps, LoadsByNameFromTheResourceFolder)
{
	auto bitmap = owned (new CBitmap (CResourceDescription ("tile.png")));
	EXPECT_TRUE (bitmap->isLoaded ());
	// The size comes from the 1x file. A missing file leaves no platform bitmap and a width of 0.
	EXPECT_EQ (bitmap->getWidth (), 10.);
	EXPECT_EQ (bitmap->getHeight (), 20.);
	auto missing = owned (new CBitmap (CResourceDescription ("missing.png")));
	EXPECT_FALSE (missing->isLoaded ());
	EXPECT_EQ (missing->getPlatformBitmap (), nullptr);
	EXPECT_EQ (missing->getWidth (), 0.);
}

TEST_F (VstguiBitmaps, DrawsTheRepresentationThatBestMatchesTheScale)
{
	auto bitmap = owned (new CBitmap (CResourceDescription ("tile.png")));
	ASSERT_TRUE (addRepresentation (*bitmap, "tile_1.5x.png"));
	ASSERT_TRUE (addRepresentation (*bitmap, "tile_2x.png"));
	EXPECT_FALSE (addRepresentation (*bitmap, "missing_2x.png"));
	// Three representations: the base and the two that loaded; the failed add counts for nothing.
	EXPECT_EQ (bitmap->getNumBitmaps (), 3u);
	EXPECT_EQ (bitmap->getWidth (), 10.) << "representations keep the size in points";

	const struct
	{
		double zoom;
		CColor expected;
	} cases[] = {{0.75, kRed}, {1.0, kRed}, {1.25, kGreen}, {1.5, kGreen}, {1.75, kBlue}, {2.0, kBlue}, {3.0, kBlue}};
	for (const auto& c : cases)
	{
		OffscreenFrame frame (30, 30);
		frame->setBackgroundColor (kWhiteCColor);
		auto* view = new CView (CRect (5, 5, 15, 25));
		view->setBackground (bitmap);
		frame->addView (view);
		frame->setZoom (c.zoom);
		const auto image = Testing::renderFrame (*frame);
		// The view spans x 5..15 and y 5..25 in points. Its centre (10,15) and a point one pixel
		// right of x=16 are scaled by the zoom.
		const int centre = static_cast<int> (10 * c.zoom);
		EXPECT_EQ (image.pixel (centre, static_cast<int> (15 * c.zoom)), c.expected) << "zoom " << c.zoom;
		EXPECT_EQ (image.pixel (static_cast<int> (16 * c.zoom) + 1, centre), kWhiteCColor) << "zoom " << c.zoom;
	}
}

TEST_F (VstguiBitmaps, SourceOffsetAndAlphaSelectPartOfAStrip)
{
	// Two stacked 10x10 frames: red on top, blue below.
	cairo_surface_t* surface = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, 10, 20);
	cairo_t* cr = cairo_create (surface);
	cairo_set_source_rgb (cr, 1, 0, 0);
	cairo_rectangle (cr, 0, 0, 10, 10);
	cairo_fill (cr);
	cairo_set_source_rgb (cr, 0, 0, 1);
	cairo_rectangle (cr, 0, 10, 10, 10);
	cairo_fill (cr);
	cairo_destroy (cr);
	cairo_surface_write_to_png (surface, (folder / "strip.png").string ().c_str ());
	cairo_surface_destroy (surface);

	auto strip = owned (new CBitmap (CResourceDescription ("strip.png")));
	class StripView : public CView
	{
	public:
		StripView (const CRect& size, CBitmap* stripBitmap)
		: CView (size)
		, bitmap (stripBitmap)
		{}
		void draw (CDrawContext* context) override
		{
			// The source offset (0,10) draws the lower, blue frame into the left half. The upper,
			// red frame goes to the right half at half alpha, which over white gives about
			// (255,127,127).
			context->drawBitmap (bitmap, CRect (0, 0, 10, 10), CPoint (0, 10), 1.f);
			context->drawBitmap (bitmap, CRect (10, 0, 20, 10), CPoint (0, 0), 0.5f);
		}
		// Not owned by the view; the strip stays alive in the test until rendering is done.
		CBitmap* bitmap;
	};
	OffscreenFrame frame (20, 10);
	frame->setBackgroundColor (kWhiteCColor);
	frame->addView (new StripView (CRect (0, 0, 20, 10), strip));
	const auto image = Testing::renderFrame (*frame);
	EXPECT_EQ (image.pixel (5, 5), kBlue);
	EXPECT_EQ (image.pixel (5, 9), kBlue);
	EXPECT_TRUE (sameColour (image.pixel (15, 5), CColor (255, 127, 127, 255)));
}

} // namespace
} // namespace bw3test
