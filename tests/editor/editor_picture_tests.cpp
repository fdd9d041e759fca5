// Pictures of the whole window at every size and of the settings overlay, for people to look at,
// and checks that the artwork is drawn from the representation made for the size.
#include "editorfixture.h"

#include "ui/controls/button.h"
#include "ui/controls/knob.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace VSTGUI;
using namespace EditorTests;

namespace {

// A resource PNG as straight colours.
Testing::Image loadPng (const std::string& name)
{
	const std::string path = std::string (BW3_RESOURCE_DIR) + "/" + name;
	cairo_surface_t* png = cairo_image_surface_create_from_png (path.c_str ());
	Testing::Image image (cairo_image_surface_get_width (png), cairo_image_surface_get_height (png));
	cairo_t* cr = cairo_create (image.surface ());
	cairo_set_source_surface (cr, png, 0, 0);
	cairo_paint (cr);
	cairo_destroy (cr);
	cairo_surface_destroy (png);
	return image;
}

bool near (const CColor& a, const CColor& b, int tolerance)
{
	return std::abs (a.red - b.red) <= tolerance && std::abs (a.green - b.green) <= tolerance &&
	       std::abs (a.blue - b.blue) <= tolerance;
}

struct Agreement
{
	int opaque {0};
	int matching {0};
	double share () const { return opaque ? static_cast<double> (matching) / opaque : 0.; }
};

// How many of the art's opaque pixels the window shows unchanged, the art's pixel (ax, ay)
// lying at window pixel (wx, wy).
Agreement compare (const Testing::Image& window, int wx, int wy, const Testing::Image& art, int ax, int ay, int width,
                   int height)
{
	Agreement result;
	for (int y = 0; y < height; ++y)
	{
		for (int x = 0; x < width; ++x)
		{
			const CColor expected = art.pixel (ax + x, ay + y);
			if (expected.alpha != 255)
				continue;
			++result.opaque;
			if (near (window.pixel (wx + x, wy + y), expected, 4))
				++result.matching;
		}
	}
	return result;
}

struct SizeCase
{
	const char* name;
	double viewSize;
	int width;
	int height;
};

class WindowPicture : public ::testing::TestWithParam<SizeCase>
{
};

// A window with something in every part: strips with values, sequencer steps and markers.
void fillWithContent (EditorHarness& host)
{
	host.hostSets (kLoopOn + 1, 1.);
	host.hostSets (kLoopFxOn + 2, 1.);
	host.hostSets (kLoopDryWet + 1, 0.734);
	host.hostSets (kLoopFxType + 3, 0.4);
	LoopSequencerData record = EditorHarness::emptyRecord (LoopSequencerData::kFullRefresh);
	record.playingLoop = 1;
	record.anyLoopOn = 1;
	for (int32 step = 0; step < kNumSteps; ++step)
		record.tracks[0][0].values[step] = (step % 4 + 1) / 4.;
	record.tracks[0][0].active = 1;
	record.tracks[1][1].active = 1;
	record.tracks[1][1].values[3] = 0.25;
	host.deliver (record);
	record.updateMode = LoopSequencerData::kStepTick;
	record.tracks[0][0].lastStep = 6;
	record.tracks[1][1].lastStep = 3;
	host.deliver (record);
}

TEST_P (WindowPicture, IsWrittenAtItsSize)
{
	const SizeCase& c = GetParam ();
	EditorHarness host;
	host.hostSets (kTabSelect, 0.);
	host.hostSets (kViewSize, c.viewSize);
	host.open ();
	fillWithContent (host);
	const Testing::Image image = host.render ();
	EXPECT_EQ (image.width (), c.width);
	EXPECT_EQ (image.height (), c.height);
	EXPECT_TRUE (image.savePNG (snapshotPath (std::string ("editor_") + c.name)));
	// The corners are the window's own, not left empty.
	EXPECT_EQ (image.pixel (1, 1).alpha, 255);
	EXPECT_EQ (image.pixel (c.width - 2, c.height - 2).alpha, 255);
}

INSTANTIATE_TEST_SUITE_P (Editor, WindowPicture,
                          ::testing::Values (SizeCase {"75", 1., 252, 534}, SizeCase {"100", 0., 336, 712},
                                             SizeCase {"150", 1. / 3., 504, 1068},
                                             SizeCase {"200", 2. / 3., 672, 1424}),
                          [] (const ::testing::TestParamInfo<SizeCase>& testInfo) {
	                          return std::string ("Size") + testInfo.param.name;
                          });

TEST (Picture, SettingsOverlay)
{
	for (const SizeCase c : {SizeCase {"100", 0., 336, 712}, SizeCase {"200", 2. / 3., 672, 1424}})
	{
		EditorHarness host;
		host.hostSets (kViewSize, c.viewSize);
		host.hostSets (kSeqFollow, 1.);
		host.open ();
		host.editor ().showSettings ();
		const Testing::Image image = host.render ();
		EXPECT_TRUE (image.savePNG (snapshotPath (std::string ("editor_settings_") + c.name)));
		EXPECT_EQ (image.width (), c.width);
	}
}

// The knob of slot 1's effect parameter at 200 %: every opaque pixel of its frame in the 2x art.
TEST (Picture, KnobAt200PercentIsDrawnFromThe2xArt)
{
	EditorHarness host;
	host.hostSets (kViewSize, 2. / 3.);
	host.hostSets (kLoopFxParam, 0.37);
	host.open ();
	const Knob& knob = *host.editor ().getStrip (0).fxParamKnob;
	const Testing::Image window = host.render ();
	const Testing::Image art2x = loadPng ("knob_red_2x.png");
	const int frame = knob.getFrameIndex ();
	ASSERT_GT (frame, 0);
	const CPoint at = host.inWindow (knob, CPoint (0, 0));
	const Agreement agreement = compare (window, static_cast<int> (at.x), static_cast<int> (at.y), art2x, 0, frame * 108,
	                                     108, 108);
	EXPECT_GT (agreement.opaque, 1000);
	EXPECT_GT (agreement.share (), 0.97) << agreement.matching << " of " << agreement.opaque;

	// The plain art scaled up would not pass: its neighbouring frame does not match either.
	const Agreement wrongFrame = compare (window, static_cast<int> (at.x), static_cast<int> (at.y), art2x, 0,
	                                      (frame + 30) * 108, 108, 108);
	EXPECT_LT (wrongFrame.share (), agreement.share ());
}

// On a screen of density 2 the 100 % window shows the 2x art as well.
TEST (Picture, KnobOnADenseScreenIsDrawnFromThe2xArt)
{
	EditorHarness host;
	host.hostSets (kLoopFxParam, 0.37);
	host.createEditor ().setContentScaleFactor (2.f);
	host.open ();
	const Knob& knob = *host.editor ().getStrip (0).fxParamKnob;
	const Testing::Image window = host.render ();
	ASSERT_EQ (window.width (), 672);
	const CPoint at = host.inWindow (knob, CPoint (0, 0));
	const Agreement agreement = compare (window, static_cast<int> (at.x), static_cast<int> (at.y),
	                                     loadPng ("knob_red_2x.png"), 0, knob.getFrameIndex () * 108, 108, 108);
	EXPECT_GT (agreement.share (), 0.97) << agreement.matching << " of " << agreement.opaque;
	EXPECT_TRUE (window.savePNG (snapshotPath ("editor_density2")));
}

// Buttons at 200 %: the lit loop button of slot 2 shows its 2x art pixel for pixel.
TEST (Picture, LitButtonAt200PercentIsDrawnFromThe2xArt)
{
	EditorHarness host;
	host.hostSets (kViewSize, 2. / 3.);
	host.hostSets (kButtonMode, 1.);
	host.open ();
	const CView& button = *host.editor ().getStrip (1).loopButton;
	host.click (button);
	ASSERT_DOUBLE_EQ (host.value (kLoopOn + 1), 1.);
	const Testing::Image window = host.render ();
	const CPoint at = host.inWindow (button, CPoint (0, 0));
	const Agreement agreement =
	    compare (window, static_cast<int> (at.x), static_cast<int> (at.y), loadPng ("push_yellow_2x.png"), 0, 0, 40, 40);
	EXPECT_GT (agreement.opaque, 200);
	EXPECT_GT (agreement.share (), 0.97) << agreement.matching << " of " << agreement.opaque;
}

// The clear button sits on whole pixels at 150 % and 200 %: it shows the art made for the size.
TEST (Picture, ClearButtonShowsTheArtOfTheSize)
{
	struct Case
	{
		double viewSize;
		const char* art;
	};
	for (const Case c : {Case {1. / 3., "clear_1.5x.png"}, Case {2. / 3., "clear_2x.png"}, Case {0., "clear.png"}})
	{
		EditorHarness host;
		host.hostSets (kTabSelect, 0.);
		host.hostSets (kViewSize, c.viewSize);
		host.open ();
		const CPoint at = host.inWindow (*host.editor ().getSequencer ().clearButton, CPoint (0, 0));
		ASSERT_EQ (at.x, std::round (at.x)) << c.art;
		const Testing::Image art = loadPng (c.art);
		const Agreement agreement = compare (host.render (), static_cast<int> (at.x), static_cast<int> (at.y), art, 0,
		                                     0, art.width (), art.height ());
		EXPECT_GT (agreement.opaque, 100) << c.art;
		EXPECT_GT (agreement.share (), 0.97) << c.art << ": " << agreement.matching << " of " << agreement.opaque;
	}
}

// Every bitmap with companions offers them: drawing at 150 % and 200 % picks them.
TEST (Picture, BitmapsCarryTheirHighResolutionRepresentations)
{
	EditorHarness host;
	host.hostSets (kTabSelect, 0.);
	host.open ();
	const Brindlewave3Editor& editor = host.editor ();
	const Button* buttons[] = {editor.getStrip (0).loopButton, editor.getStrip (3).freePitchButton,
	                           editor.getSequencer ().clearButton, editor.getSequencer ().recallButton,
	                           editor.getSettings ().closeButton, editor.getSettings ().helpButton};
	for (const Button* button : buttons)
	{
		const CBitmap* bitmap = button->getCurrentPix ();
		ASSERT_NE (bitmap, nullptr);
		for (const double scale : {1., 1.5, 2.})
		{
			const auto chosen = bitmap->getBestPlatformBitmapForScaleFactor (scale);
			ASSERT_TRUE (chosen);
			EXPECT_DOUBLE_EQ (chosen->getScaleFactor (), scale);
			EXPECT_DOUBLE_EQ (chosen->getSize ().x, bitmap->getWidth () * scale);
		}
	}
}

} // namespace
