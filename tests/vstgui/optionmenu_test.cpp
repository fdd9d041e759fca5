/*
 * Checks a three-entry COptionMenu on its own and as a popup list in an offscreen frame. The
 * checks cover entry counts, how the current index treats separators, picking by mouse and by
 * keys, cancelling by clicks outside or by Escape, keeping the list inside the frame, and closing
 * the frame while the list is open. Each popup test wraps the menu with owned, opens it at a frame
 * point, and drives the frame through the Testing helpers. It then reads the pick callback,
 * getLastResult, the current index and the frame's view count. The open list counts as one of the
 * frame's views until it is gone.
 */
#include "testhelpers.h"

#include <gtest/gtest.h>

namespace bw3test {
namespace {

// Returns an unowned menu whose entries sit at indices 0, 1 and 2 in the order given. Every caller
// wraps it in owned.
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
	// The separator goes in at index 1, so the entries become /4, separator, /2, x1. That puts x1
	// at index 3 with separators counted and at 2 without.
	menu->addSeparator (1);
	EXPECT_TRUE (menu->setCurrent (3));
	EXPECT_EQ (menu->getCurrentIndex (true), 3);
	EXPECT_EQ (menu->getCurrentIndex (false), 2) << "separators are not counted";
	EXPECT_STREQ (menu->getCurrent ()->getTitle ().get (), "x1");
	EXPECT_FALSE (menu->setCurrent (1)) << "a separator cannot be current";
	// A false second argument lets the separator row become current. getCurrent then returns /2,
	// the entry on that row.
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
		// The callback checks getLastResult here because the pick sets it before calling back. The
		// list is drawn from y = 30 down in rows of kRow.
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
	// The point y = 30 + 18 * 2 + 5 = 71 lies in the third row (66 to 84), so entry 2 is picked.
	// The move comes before the click, as a real pointer would.
	Testing::mouseMove (*frame, CPoint (25, 30 + kRow * 2 + 5));
	Testing::click (*frame, CPoint (25, 30 + kRow * 2 + 5));
	ASSERT_TRUE (picked);
	EXPECT_EQ (pickedIndex, 2);
	EXPECT_TRUE (std::find (below->ownLog.begin (), below->ownLog.end (), "down") == below->ownLog.end ())
	    << "the list takes the click";
	// Before the pick the frame held the recording view plus the list. Only the recording view is
	// left afterwards.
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
	// A cancel leaves getLastResult at -1 and keeps the current index that setCurrent gave.
	EXPECT_EQ (menu->getLastResult (), -1);
	EXPECT_EQ (menu->getCurrentIndex (), 1);
	EXPECT_EQ (frame->getNbViews (), 0u);
}

TEST (VstguiOptionMenu, AClickOutsideReachesTheViewUnderItExceptOnTheAnchor)
{
	OffscreenFrame frame (200, 200);
	auto* below = new RecordingView (CRect (0, 0, 200, 200));
	frame->addView (below);
	auto menu = owned (makeMenu ());
	const CView anchor (CRect (0, 0, 60, 20));
	menu->setPopupAnchor (anchor);
	// The point (190, 190) lies outside both the list and the anchor rectangle (0, 0, 60, 20), so
	// the view below gets a press and its release. The point (30, 10) lies on the anchor, so it
	// only closes the list and nothing reaches the view below.
	for (const CPoint where : {CPoint (190, 190), CPoint (30, 10)})
	{
		int callbacks = 0;
		below->ownLog.clear ();
		menu->popup (frame.frame, CPoint (20, 30), [&] (COptionMenu*) { ++callbacks; });
		ASSERT_TRUE (menu->isPopupOpen ());
		Testing::click (*frame, where);
		EXPECT_FALSE (menu->isPopupOpen ());
		EXPECT_EQ (callbacks, 0);
		EXPECT_EQ (frame->getNbViews (), 1u) << "the list is gone";
		const bool onAnchor = where.y < 20;
		const auto count = [&] (const char* what) {
			return std::count (below->ownLog.begin (), below->ownLog.end (), what);
		};
		EXPECT_EQ (count ("down"), onAnchor ? 0 : 1) << where.x;
		EXPECT_EQ (count ("up"), onAnchor ? 0 : 1) << "the release follows its press " << where.x;
	}
}

// Keys through the frame: Down and Up move the highlight from the current entry, Return picks it,
// Escape cancels; without an open list the frame leaves every key to the host.
TEST (VstguiOptionMenu, KeysMoveThePickAndEscapeCancels)
{
	struct Case
	{
		std::vector<unsigned char> keys;
		int expectedPick; // -1: cancelled
	};
	// Case traces with the separator at 2 (/4, /2, separator, x1) and current entry 1. Down then
	// Return picks 1. A second Down skips the separator and lands on 3. Extra Downs stay at 3, and
	// Ups stop at 0. Escape gives -1 whether or not the highlight moved.
	const std::vector<Case> cases = {
	    {{VKEY_DOWN, VKEY_RETURN}, 1},                                  // starts on the current entry
	    {{VKEY_DOWN, VKEY_DOWN, VKEY_ENTER}, 3},                        // then moves, over the separator
	    {{VKEY_DOWN, VKEY_DOWN, VKEY_DOWN, VKEY_DOWN, VKEY_RETURN}, 3}, // and stops at the end
	    {{VKEY_UP, VKEY_UP, VKEY_UP, VKEY_UP, VKEY_RETURN}, 0},
	    {{VKEY_DOWN, VKEY_ESCAPE}, -1},
	    {{VKEY_ESCAPE}, -1},
	};
	for (const Case& c : cases)
	{
		OffscreenFrame frame (200, 200);
		auto menu = owned (makeMenu ());
		menu->addSeparator (2);
		menu->setCurrent (1);
		int picked = -1;
		menu->popup (frame.frame, CPoint (20, 30), [&] (COptionMenu* m) { picked = m->getCurrentIndex (true); });
		for (const unsigned char key : c.keys)
		{
			VstKeyCode code;
			code.virt = key;
			EXPECT_TRUE (frame->platformOnKeyDown (code));
		}
		EXPECT_FALSE (menu->isPopupOpen ());
		EXPECT_EQ (picked, c.expectedPick) << c.keys.size ();
		EXPECT_EQ (menu->getLastResult (), c.expectedPick);
		EXPECT_EQ (frame->getNbViews (), 0u);
		VstKeyCode escape;
		escape.virt = VKEY_ESCAPE;
		// Once the list is gone, platformOnKeyDown returns false even for Escape.
		EXPECT_FALSE (frame->platformOnKeyDown (escape)) << "no list, no use for the key";
	}
}

TEST (VstguiOptionMenu, PickingTheCurrentEntryReportsItAgainAndListStaysInsideTheFrame)
{
	OffscreenFrame frame (100, 60);
	int callbacks = 0;
	auto menu = owned (makeMenu ());
	// Near the bottom: the list moves up so that all three rows fit.
	menu->popup (frame.frame, CPoint (10, 50), [&] (COptionMenu*) { ++callbacks; });
	// The three rows are 54 high and do not fit below y = 50 in a frame 60 high. With the list
	// shifted up, y = 60 - 54 + 5 = 11 falls in its first row. That is entry 0, already current,
	// and the pick still calls back once.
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
	// A reference count of 1 means only the owned wrapper still holds the menu once closing the
	// frame has ended the popup.
	EXPECT_EQ (menu->getNbReference (), 1);
}

} // namespace
} // namespace bw3test
