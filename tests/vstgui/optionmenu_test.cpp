#include "testhelpers.h"

#include <gtest/gtest.h>

namespace bw3test {
namespace {

COptionMenu* makeMenu ()
{
	auto* menu = new COptionMenu (CRect (), nullptr, 0);
	for (const char* title : {"/4", "/2", "x1"})
		menu->addEntry (title, -1, 0);
	return menu;
}

// Entry rows are 18 pixels high from the popup position.
constexpr CCoord kRow = 18;

TEST (VstguiOptionMenu, EntriesAndCurrentIndex)
{
	auto menu = owned (makeMenu ());
	EXPECT_EQ (menu->getNbEntries (), 3);
	EXPECT_EQ (menu->getCurrentIndex (), 0);
	menu->addSeparator (1);
	EXPECT_TRUE (menu->setCurrent (3));
	EXPECT_EQ (menu->getCurrentIndex (true), 3);
	EXPECT_EQ (menu->getCurrentIndex (false), 2) << "separators are not counted";
	EXPECT_STREQ (menu->getCurrent ()->getTitle ().get (), "x1");
	EXPECT_FALSE (menu->setCurrent (1)) << "a separator cannot be current";
	EXPECT_TRUE (menu->setCurrent (1, false));
	EXPECT_STREQ (menu->getCurrent ()->getTitle ().get (), "/2");
}

TEST (VstguiOptionMenu, AClickOnAnEntryPicksItAndCallsBack)
{
	OffscreenFrame frame (200, 200);
	auto* below = new RecordingView (CRect (0, 0, 200, 200));
	frame->addView (below);
	bool picked = false;
	int pickedIndex = -1;
	// The test lets go of the menu at once: the open popup keeps it alive until the pick.
	{
		auto menu = owned (makeMenu ());
		menu->popup (frame.frame, CPoint (20, 30), [&] (COptionMenu* m) {
			picked = true;
			pickedIndex = m->getCurrentIndex (false);
			EXPECT_EQ (m->getLastResult (), 2);
		});
		EXPECT_TRUE (menu->isPopupOpen ());
	}
	const auto image = Testing::renderFrame (*frame);
	image.savePNG (outputPath ("optionmenu.png"));
	EXPECT_EQ (image.pixel (22, 32), CColor (250, 250, 250, 255)) << "the list is drawn over the frame";

	below->ownLog.clear ();
	Testing::mouseMove (*frame, CPoint (25, 30 + kRow * 2 + 5));
	Testing::click (*frame, CPoint (25, 30 + kRow * 2 + 5));
	ASSERT_TRUE (picked);
	EXPECT_EQ (pickedIndex, 2);
	EXPECT_TRUE (std::find (below->ownLog.begin (), below->ownLog.end (), "down") == below->ownLog.end ())
	    << "the list takes the click";
	EXPECT_EQ (frame->getNbViews (), 1u) << "the list is gone";
}

TEST (VstguiOptionMenu, AClickOutsideCancelsWithoutCallback)
{
	OffscreenFrame frame (200, 200);
	int callbacks = 0;
	auto menu = owned (makeMenu ());
	menu->setCurrent (1);
	menu->popup (frame.frame, CPoint (20, 30), [&] (COptionMenu*) { ++callbacks; });
	Testing::click (*frame, CPoint (190, 190));
	EXPECT_EQ (callbacks, 0);
	EXPECT_FALSE (menu->isPopupOpen ());
	EXPECT_EQ (menu->getLastResult (), -1);
	EXPECT_EQ (menu->getCurrentIndex (), 1);
	EXPECT_EQ (frame->getNbViews (), 0u);
}

TEST (VstguiOptionMenu, PickingTheCurrentEntryReportsItAgainAndListStaysInsideTheFrame)
{
	OffscreenFrame frame (100, 60);
	int callbacks = 0;
	auto menu = owned (makeMenu ());
	// Near the bottom: the list moves up so that all three rows fit.
	menu->popup (frame.frame, CPoint (10, 50), [&] (COptionMenu*) { ++callbacks; });
	Testing::click (*frame, CPoint (15, 60 - 3 * kRow + 5));
	EXPECT_EQ (callbacks, 1);
	EXPECT_EQ (menu->getCurrentIndex (), 0);
}

TEST (VstguiOptionMenu, ClosingTheFrameWithAnOpenListCancelsIt)
{
	auto menu = owned (makeMenu ());
	auto* frame = new CFrame (CRect (0, 0, 100, 100), nullptr);
	frame->open (nullptr, PlatformType::kOffscreen);
	menu->popup (frame, CPoint (0, 0), [] (COptionMenu*) { FAIL () << "no pick"; });
	frame->close ();
	EXPECT_FALSE (menu->isPopupOpen ());
	EXPECT_EQ (menu->getNbReference (), 1);
}

} // namespace
} // namespace bw3test
