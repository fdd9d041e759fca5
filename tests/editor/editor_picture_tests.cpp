// Pictures of the whole window at every size and of the settings overlay, for people to look at,
// and checks that the artwork is drawn from the representation made for the size.
#include "editorfixture.h"

#include "../controls/event_harness.h"

#include "ui/controls/button.h"
#include "ui/controls/knob.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace bw3;
using namespace VSTGUI;
using namespace EditorTests;

namespace {

struct Agreement
{
	int opaque {0};
	int matching {0};
	double share () const { return opaque ? static_cast<double> (matching) / opaque : 0.; }
};

// How many of the art's opaque pixels (its rows from artTop on, as many as fit the view) the
// window shows unchanged where the view lies.
Agreement agreementWithArt (const EditorHarness& host, const Testing::Image& window, const CView& view,
                            const Testing::Image& art, int artTop, int height)
{
	const CPoint at = host.inWindow (view, CPoint (0, 0));
	// Art that a zoom puts between pixels is drawn from the nearest whole one.
	const int left = static_cast<int> (std::lround (at.x));
	const int top = static_cast<int> (std::lround (at.y));
	Agreement result;
	for (int y = 0; y < height; ++y)
	{
		for (int x = 0; x < art.width (); ++x)
		{
			const CColor expected = art.pixel (x, artTop + y);
			if (expected.alpha != 255)
				continue;
			++result.opaque;
			if (EventHarness::near (window.pixel (left + x, top + y), expected, 4))
				++result.matching;
		}
	}
	return result;
}

// Slot 1's effect-parameter knob in a window of 672 pixels: every opaque pixel of its frame in the
// 2x art, and not those of another frame.
void expectKnobFrom2xArt (const EditorHarness& host)
{
	const Knob& knob = *host.editor ().getMainPanel ().getStrip (0).fxParamKnob;
	const Testing::Image window = host.render ();
	ASSERT_EQ (window.width (), 672);
	const Testing::Image art = EventHarness::loadPng ("knob_red_2x.png");
	const int frame = knob.getFrameIndex ();
	ASSERT_GT (frame, 0);
	const Agreement agreement = agreementWithArt (host, window, knob, art, frame * 108, 108);
	EXPECT_GT (agreement.opaque, 1000);
	EXPECT_GT (agreement.share (), 0.97) << agreement.matching << " of " << agreement.opaque;
	const Agreement otherFrame = agreementWithArt (host, window, knob, art, (frame + 30) * 108, 108);
	EXPECT_LT (otherFrame.share (), agreement.share ());
}

struct SizeCase
{
	const char* name;
	double viewSize;
	int width;
	int height;
};

// Test names and failure messages show the case's name, not its bytes.
void PrintTo (const SizeCase& c, std::ostream* out) { *out << c.name; }

class WindowPicture : public ::testing::TestWithParam<SizeCase>
{};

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

TEST (Picture, KnobAt200PercentIsDrawnFromThe2xArt)
{
	EditorHarness host;
	host.hostSets (kViewSize, 2. / 3.);
	host.hostSets (kLoopFxParam, 0.37);
	host.open ();
	expectKnobFrom2xArt (host);
}

// On a screen of density 2 the 100 % window shows the 2x art as well.
TEST (Picture, KnobOnADenseScreenIsDrawnFromThe2xArt)
{
	EditorHarness host;
	host.hostSets (kLoopFxParam, 0.37);
	host.createEditor ().setContentScaleFactor (2.f);
	host.open ();
	expectKnobFrom2xArt (host);
	EXPECT_TRUE (host.render ().savePNG (snapshotPath ("editor_density2")));
}

// Buttons at 200 %: the lit loop button of slot 2 shows its 2x art pixel for pixel.
TEST (Picture, LitButtonAt200PercentIsDrawnFromThe2xArt)
{
	EditorHarness host;
	host.hostSets (kViewSize, 2. / 3.);
	host.hostSets (kButtonMode, 1.);
	host.open ();
	const CView& button = *host.editor ().getMainPanel ().getStrip (1).loopButton;
	host.click (button);
	ASSERT_DOUBLE_EQ (host.value (kLoopOn + 1), 1.);
	const Agreement agreement =
	    agreementWithArt (host, host.render (), button, EventHarness::loadPng ("push_yellow_2x.png"), 0, 40);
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
		const Button& clear = *host.editor ().getSequencerPanel ().getControls ().clearButton;
		const CPoint at = host.inWindow (clear, CPoint (0, 0));
		ASSERT_EQ (at.x, std::round (at.x)) << c.art;
		const Testing::Image art = EventHarness::loadPng (c.art);
		const Agreement agreement = agreementWithArt (host, host.render (), clear, art, 0, art.height ());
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
	const Button* buttons[] = {
	    editor.getMainPanel ().getStrip (0).loopButton,         editor.getMainPanel ().getStrip (3).freePitchButton,
	    editor.getSequencerPanel ().getControls ().clearButton, editor.getSequencerPanel ().getControls ().recallButton,
	    editor.getSettingsPanel ().getControls ().closeButton,  editor.getSettingsPanel ().getControls ().helpButton};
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

// At 150 % the layout's whole units fall on half pixels for odd coordinates (the knob row at
// y = 31, the tabs at x = 145, the logo at x = 1): the 1.5x art still shows pixel for pixel,
// shifted to the nearest whole pixel instead of filtered across two.
TEST (Picture, ArtAt150PercentSitsOnWholePixels)
{
	EditorHarness host;
	host.hostSets (kTabSelect, 0.);
	host.hostSets (kViewSize, 1. / 3.);
	host.hostSets (kLoopFxParam, 0.37);
	host.open ();
	const Testing::Image window = host.render ();
	ASSERT_EQ (window.width (), 504);
	const auto viewAt = [&] (CCoord x, CCoord y) {
		return host.frame ().getViewAt (CPoint (x, y), GetViewOptions ().deep ());
	};
	const Knob& knob = *host.editor ().getMainPanel ().getStrip (0).fxParamKnob;
	const CView* sequencerTab = viewAt (150, 680);
	const CView* logo = viewAt (5, 680);
	ASSERT_NE (sequencerTab, nullptr);
	ASSERT_NE (logo, nullptr);
	ASSERT_NE (host.inWindow (knob, CPoint (0, 0)).y, std::round (host.inWindow (knob, CPoint (0, 0)).y));
	ASSERT_NE (host.inWindow (*sequencerTab, CPoint (0, 0)).x,
	           std::round (host.inWindow (*sequencerTab, CPoint (0, 0)).x));

	struct Case
	{
		const char* name;
		const CView& view;
		Testing::Image art;
		int artTop;
		int height;
	};
	const int knobTop = knob.getFrameIndex () * 81;
	Case cases[] = {
	    {"knob", knob, EventHarness::loadPng ("knob_red_1.5x.png"), knobTop, 81},
	    {"sequencer tab", *sequencerTab, EventHarness::loadPng ("tab_seq_on_1.5x.png"), 0, 0},
	    {"logo", *logo, EventHarness::loadPng ("logo_1.5x.png"), 0, 0},
	};
	for (Case& c : cases)
	{
		const int height = c.height > 0 ? c.height : c.art.height ();
		const Agreement agreement = agreementWithArt (host, window, c.view, c.art, c.artTop, height);
		EXPECT_GT (agreement.opaque, 100) << c.name;
		EXPECT_GT (agreement.share (), 0.99) << c.name << ": " << agreement.matching << " of " << agreement.opaque;
	}
	EXPECT_TRUE (window.savePNG (snapshotPath ("editor_150_whole_pixels")));
}
