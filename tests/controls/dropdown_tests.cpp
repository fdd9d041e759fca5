// DropDown: unfolding, picking, folding, the wheel and the drawn list.
#include "event_harness.h"

#include "ui/controls/button.h"
#include "ui/controls/dropdown.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace bw3;
using namespace VSTGUI;
using namespace EventHarness;

namespace {

// The tag the drop-down reports with; gestures are checked per tag.
constexpr int32_t kTag = 20;
// Unfolded with four entries the view grows to 10..110: the 20-pixel box row plus four 20-pixel
// entry rows.
const CRect kBox (10, 10, 120, 30); // item height 20
const CPoint kOnBox (60, 20);
const CColor kStripRed (200, 51, 0, 255);
// makeDropDown takes the first entries of this list, in order.
const char* const kEntries[] = {"Gate", "Bit Reducer", "Autopan", "Hipass"};

// The returned drop-down carries its creation reference for window.add or owned.
DropDown* makeDropDown (IControlListener* listener, int entries = 4)
{
	auto* dropDown = new DropDown (kBox, listener, kTag);
	for (int i = 0; i < entries; ++i)
		dropDown->addItem (kEntries[i]);
	dropDown->setBackgroundColor (kStripRed);
	dropDown->setTextColor (kWhiteCColor);
	dropDown->setFont (makeOwned<CFontDesc> ("Arial", 12, kNormalFace));
	return dropDown;
}

// A click relative to the top of the drop-down.
CPoint at (CCoord y) { return CPoint (60, kBox.top + y); }

// y is relative to the top of the box; reported lists the values the listener must get, and
// selected is the index afterwards.
struct PickCase
{
	CCoord y;
	std::vector<float> reported;
	int32_t selected;
};

TEST (DropDown, UnfoldsThenPicksTheRowUnderTheSecondClick)
{
	// Rows from the box top: 0..19 the box, 20..39 entry 0, 40..59 entry 1, 60..79 entry 2, 80..99
	// entry 3. A pick reports index / (count - 1), so entry 1 gives 1/3 and entry 3 gives 1.
	const PickCase cases[] = {
	    {45, {1.f / 3.f}, 1}, // entry 1
	    {10, {}, 2},          // the box row closes without a change
	    {25, {0.f}, 0},       // first entry
	    {99, {1.f}, 3},       // last pixel row of the last entry
	};
	for (const auto& c : cases)
	{
		Listener listener;
		Window window (200, 200);
		DropDown* dropDown = window.add (makeDropDown (&listener));
		dropDown->setValue (0.5f); // entry 2

		window.click (kOnBox);
		ASSERT_TRUE (dropDown->isOpen ());
		// Unfolding grows both the view and its mouseable area, so clicks on the list reach it.
		EXPECT_EQ (dropDown->getViewSize (), CRect (10, 10, 120, 110));
		EXPECT_EQ (dropDown->getMouseableArea (), CRect (10, 10, 120, 110));
		EXPECT_TRUE (listener.reports.empty ()) << "unfolding reports nothing";

		window.click (at (c.y));
		EXPECT_FALSE (dropDown->isOpen ()) << c.y;
		// After a pick the view and mouseable area shrink back to the box.
		EXPECT_EQ (dropDown->getViewSize (), kBox);
		EXPECT_EQ (dropDown->getMouseableArea (), kBox);
		ASSERT_EQ (listener.values ().size (), c.reported.size ()) << c.y;
		for (size_t i = 0; i < c.reported.size (); ++i)
			EXPECT_FLOAT_EQ (listener.values ()[i], c.reported[i]) << c.y;
		EXPECT_EQ (dropDown->getSelectedIndex (), c.selected) << c.y;
		EXPECT_TRUE (listener.allInsideGestures ());
		EXPECT_TRUE (window.host.allClosed ());
	}
}

// Picking entry 1 twice reports 1/3 both times; an unchanged selection is still reported.
TEST (DropDown, PickingTheSelectedEntryReportsItAgain)
{
	Listener listener;
	Window window (200, 200);
	window.add (makeDropDown (&listener));
	for (int round = 0; round < 2; ++round)
	{
		window.click (kOnBox);
		window.click (at (45));
	}
	ASSERT_EQ (listener.reports.size (), 2u);
	EXPECT_FLOAT_EQ (listener.reports[0].value, 1.f / 3.f);
	EXPECT_FLOAT_EQ (listener.reports[1].value, 1.f / 3.f);
}

// With one entry index / (count - 1) would divide by zero; the pick reports 0 instead.
TEST (DropDown, SingleEntryReportsZero)
{
	Listener listener;
	Window window (200, 200);
	window.add (makeDropDown (&listener, 1));
	window.click (kOnBox);
	window.click (at (25));
	EXPECT_EQ (listener.values (), std::vector<float> {0.f});
}

TEST (DropDown, FoldZeroClosesWithoutSelecting)
{
	Listener listener;
	Window window (200, 200);
	DropDown* dropDown = window.add (makeDropDown (&listener));
	window.click (kOnBox);
	// fold (0) closes the list and leaves the selection, still 0 here, unreported.
	dropDown->fold (0);
	EXPECT_FALSE (dropDown->isOpen ());
	EXPECT_EQ (dropDown->getViewSize (), kBox);
	EXPECT_EQ (dropDown->getSelectedIndex (), 0);
	EXPECT_TRUE (listener.reports.empty ());
}

TEST (DropDown, UnfoldedListTakesTheClicksOfTheViewsBelow)
{
	Listener buttonListener;
	Listener dropDownListener;
	Window window (200, 200);
	// The button is added first, so the drop-down lies above it.
	auto* below = new Button (CRect (50, 50, 70, 70), &buttonListener, 1);
	window.add (below);
	DropDown* dropDown = window.add (makeDropDown (&dropDownListener));

	window.click (kOnBox);
	// (60, 60) is 50 pixels below the box top, row 2, so the unfolded list picks entry 1 and the
	// button beneath gets nothing.
	window.click (CPoint (60, 60)); // over the button, on entry 1
	EXPECT_TRUE (buttonListener.reports.empty ());
	EXPECT_EQ (dropDown->getSelectedIndex (), 1);

	window.click (CPoint (60, 60)); // folded: the button is reachable again
	EXPECT_EQ (buttonListener.values (), (std::vector<float> {1.f, 0.f}));
}

TEST (DropDown, SetValueSelectsWithoutReporting)
{
	// setValue selects floor (value times 4), clamped to 0..3: 0.74 gives 2.96 and so 2, 0.75
	// gives 3, 0.2499 gives 0; -1 gives 0, 5 gives 3 and NaN gives 0.
	const std::pair<float, int32_t> cases[] = {
	    {1.f, 3},   {0.74f, 2},   {0.75f, 3},
	    {0.25f, 1}, {0.2499f, 0}, {0.f, 0},
	    {-1.f, 0},  {5.f, 3},     {std::numeric_limits<float>::quiet_NaN (), 0},
	};
	Listener listener;
	auto dropDown = owned (makeDropDown (&listener));
	for (const auto& [value, index] : cases)
	{
		dropDown->setValue (value);
		EXPECT_EQ (dropDown->getSelectedIndex (), index) << value;
		// setValue only selects; getValue, the value that picks report, stays 0.
		EXPECT_FLOAT_EQ (dropDown->getValue (), 0.f) << "the reported value is left alone";
	}
	EXPECT_TRUE (listener.reports.empty ());
}

TEST (DropDown, WithoutEntriesShowsEmptyAndIgnoresValues)
{
	Listener listener;
	Window window (200, 200);
	DropDown* dropDown = window.add (makeDropDown (&listener, 0));
	// With no entries the index stays 0 whatever value is set.
	dropDown->setValue (0.8f);
	EXPECT_EQ (dropDown->getSelectedIndex (), 0);
	window.snapshot ("dropdown_empty");
	// After two clicks on the box the list is not open and nothing was reported.
	window.click (kOnBox);
	window.click (kOnBox);
	EXPECT_FALSE (dropDown->isOpen ());
	EXPECT_TRUE (listener.reports.empty ());
	window.wheel (kOnBox, -1.f);
	EXPECT_TRUE (listener.reports.empty ());
}

struct WheelCase
{
	// start is the index before the wheel, set through setValue (start / 4); e.g. start 2 sets 0.5
	// and selects entry 2.
	int32_t start;
	float distance;
	int32_t selected;
	std::vector<float> reported;
};

TEST (DropDown, WheelStepsOneEntryAndStopsAtTheEnds)
{
	// A positive distance steps up one entry and a negative one down one; its size does not
	// matter, and at either end nothing moves and nothing is reported.
	const WheelCase cases[] = {
	    {0, 1.f, 0, {}},           // first entry, up: stays
	    {0, -1.f, 1, {1.f / 3.f}}, // down: next
	    {3, -4.f, 3, {}},          // last entry, down: stays
	    {2, 0.1f, 1, {1.f / 3.f}}, // any distance is one step
	    {2, 7.f, 1, {1.f / 3.f}},
	};
	for (const auto& c : cases)
	{
		Listener listener;
		Window window (200, 200);
		DropDown* dropDown = window.add (makeDropDown (&listener));
		dropDown->setValue (static_cast<float> (c.start) / 4.f);
		// The wheel counts as handled even when an end stops the step.
		EXPECT_TRUE (window.wheel (kOnBox, c.distance));
		EXPECT_EQ (dropDown->getSelectedIndex (), c.selected);
		EXPECT_EQ (listener.values (), c.reported);
		EXPECT_TRUE (listener.allInsideGestures ());
		EXPECT_TRUE (window.host.allClosed ());
	}
}

TEST (DropDown, WheelIsLeftToTheParentHorizontallyAndSwallowedWhileOpen)
{
	Listener listener;
	Window window (200, 200);
	DropDown* dropDown = window.add (makeDropDown (&listener));
	// A horizontal wheel is not handled, so it travels on to the parent.
	EXPECT_FALSE (window.wheel (kOnBox, -1.f, kMouseWheelAxisX));
	window.click (kOnBox);
	// While unfolded the wheel is handled but changes and reports nothing.
	EXPECT_TRUE (window.wheel (kOnBox, -1.f));
	EXPECT_EQ (dropDown->getSelectedIndex (), 0);
	EXPECT_TRUE (listener.reports.empty ());
}

TEST (DropDown, HighlightFollowsTheRowThatAClickWouldPick)
{
	Listener listener;
	Window window (200, 200);
	DropDown* dropDown = window.add (makeDropDown (&listener));
	window.click (kOnBox);
	for (const CCoord y : {5., 25., 45., 79., 99.})
	{
		window.move (at (y));
		// The hover row is the offset divided by 20, the same rows a click picks: y 45 gives row
		// 2, entry 1.
		EXPECT_EQ (dropDown->getHoverRow (), static_cast<int32_t> (y) / 20) << y;
	}
	window.move (CPoint (180, 180));
	EXPECT_EQ (dropDown->getHoverRow (), 0) << "leaving the list clears the highlight";
}

TEST (DropDown, DrawsTheBoxAndTheListWithTheHoveredRow)
{
	Listener listener;
	Window window (200, 200);
	DropDown* dropDown = window.add (makeDropDown (&listener));
	dropDown->setArrowPix (loadBitmap ("arrow_down.png"));

	const auto closed = window.snapshot ("dropdown_closed");
	EXPECT_EQ (closed.pixel (100, 20), kStripRed) << describe (closed.pixel (100, 20));
	// Pixel (7, 10) of the arrow artwork lands on screen at (111, 20), composited over the red
	// strip.
	const CColor arrow = pngPixel ("arrow_down.png", 7, 10);
	EXPECT_TRUE (near (closed.pixel (111, 20), over (arrow, kStripRed)))
	    << "arrow at the bottom-right corner: " << describe (closed.pixel (111, 20));
	EXPECT_EQ (closed.pixel (100, 60), kBlackCColor) << "nothing below the closed box";

	window.click (kOnBox);
	window.move (at (55)); // entry 1, row 2
	const auto open = window.snapshot ("dropdown_open_hover");

	// The list background is the strip red at alpha 191 over black; the hovered row adds a
	// translucent light blue and the other rows a translucent grey.
	CColor translucentRed (kStripRed);
	translucentRed.alpha = 191;
	const CColor listBackground = over (translucentRed, kBlackCColor);
	const CColor hovered = over (CColor (0, 170, 255, 192), listBackground);
	const CColor plain = over (CColor (80, 80, 92, 176), listBackground);
	// (100, 60) is 50 pixels below the box top, row 2: the hovered entry 1.
	EXPECT_TRUE (near (open.pixel (100, 60), hovered)) << describe (open.pixel (100, 60));
	EXPECT_TRUE (near (open.pixel (100, 40), plain)) << describe (open.pixel (100, 40));
	EXPECT_TRUE (near (open.pixel (100, 80), plain)) << describe (open.pixel (100, 80));
	EXPECT_TRUE (near (open.pixel (100, 100), plain)) << describe (open.pixel (100, 100));
	// 40 pixels below the top is the line between rows 1 and 2, where the grey row outline is
	// drawn.
	EXPECT_TRUE (near (open.pixel (100, 50), CColor (127, 127, 127, 255)))
	    << "row outline " << describe (open.pixel (100, 50));
	// The box row shows the list background once unfolded, and the arrow stays on it.
	EXPECT_TRUE (near (open.pixel (100, 20), listBackground)) << describe (open.pixel (100, 20));
	EXPECT_TRUE (near (open.pixel (111, 20), over (arrow, listBackground))) << "arrow stays on the box";
}

} // namespace
