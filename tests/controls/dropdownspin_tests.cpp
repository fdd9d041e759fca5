// DropdownSpin: spin arrows, the popup menu, the wheel and the drawing.
#include "event_harness.h"

#include "ui/controls/dropdownspin.h"

#include <gtest/gtest.h>

using namespace bw3;
using namespace VSTGUI;
using namespace EventHarness;

namespace {

// Tag passed to every DropdownSpin these tests build.
constexpr int32_t kTag = 36;
// The view spans x 20 to 100 and y 50 to 70, so its vertical middle is y 60; the click points
// below are placed against these edges.
const CRect kSpinRect (20, 50, 100, 70); // the size of "menu_loop.png"
// The arrows sit near the right edge at x 95: y 53 is in the upper half and y 67 in the lower
// half.
const CPoint kUpArrow (95, 53);
const CPoint kDownArrow (95, 67);
// A point on the entry's text, left of the menu triangle at x 84; a left click here opens the
// popup instead of stepping.
const CPoint kOnText (40, 60);
constexpr CCoord kMenuRowHeight = 18.; // the toolkit's popup rows
const CPoint kMenuTopLeft (20, 75);    // 5 pixels below the lower-left corner

// Adds one item per entry, titled "LOOP 1" to "LOOP n", and selects the first with value 0; the
// caller takes ownership through Window::add or owned().
DropdownSpin* makeSpin (IControlListener* listener, int entries)
{
	auto* spin = new DropdownSpin (kSpinRect, listener, kTag);
	spin->setBackground (loadBitmap ("menu_loop.png"));
	for (int i = 1; i <= entries; ++i)
		spin->addItem ("LOOP " + std::to_string (i));
	spin->setValue (0.f);
	return spin;
}

// Targets the middle of the popup row at index, 5 pixels in from its left edge; for example, index
// 1 gives (25, 75 + 18 + 9) = (25, 102).
CPoint menuEntry (int index)
{
	return CPoint (kMenuTopLeft.x + 5, kMenuTopLeft.y + kMenuRowHeight * index + kMenuRowHeight / 2);
}

// One arrow click: where it lands, the value the listener must receive, and the entry text shown
// afterwards.
struct SpinCase
{
	CPoint where;
	float reported;
	const char* shown;
};

// With three entries the reported value is index / 2, so the entries map to 0, 0.5 and 1.
TEST (DropdownSpin, SpinArrowsStepThroughTheEntries)
{
	Listener listener;
	Window window (300, 200);
	DropdownSpin* spin = window.add (makeSpin (&listener, 3));
	// The steps alternate so that every click changes the entry; the last two rows place the
	// boundary between the arrows at y 61 against y 60.9.
	const SpinCase steps[] = {
	    {kDownArrow, 0.5f, "LOOP 2"},
	    {kUpArrow, 0.f, "LOOP 1"},
	    {CPoint (95, 61), 0.5f, "LOOP 2"},  // just below the middle is the down arrow
	    {CPoint (95, 60.9), 0.f, "LOOP 1"}, // the middle row belongs to the up arrow
	};
	for (const auto& s : steps)
	{
		// Counting from the size before the click means each step must add exactly one report,
		// whatever earlier steps did.
		const size_t before = listener.reports.size ();
		window.click (s.where);
		ASSERT_EQ (listener.reports.size (), before + 1) << s.shown;
		EXPECT_FLOAT_EQ (listener.reports.back ().value, s.reported);
		EXPECT_EQ (spin->getCurrentText (), s.shown);
	}
	// The spin is already on entry 0, so the up arrow has nowhere to go: there is no fifth report
	// and no new gesture.
	window.click (kUpArrow);
	EXPECT_EQ (listener.reports.size (), 4u) << "nothing before the first entry";
	EXPECT_EQ (spin->getCurrentText (), "LOOP 1");
	EXPECT_TRUE (listener.allInsideGestures ());
	EXPECT_TRUE (window.host.allClosed ());
	EXPECT_EQ (window.host.begun.size (), 4u) << "one gesture per click that changes the entry, none for the last";
}

// With 7 entries, entry k reports k / 6. Six steps down and then six up visit every entry, for 12
// reports in all.
TEST (DropdownSpin, SevenEntriesAreEachReachedByTheArrows)
{
	Listener listener;
	Window window (300, 200);
	DropdownSpin* spin = window.add (makeSpin (&listener, 7));
	for (int k = 1; k < 7; ++k)
	{
		window.click (kDownArrow);
		// For example, at k = 3 the value is 0.5 and the text is "LOOP 4".
		EXPECT_FLOAT_EQ (spin->getValue (), static_cast<float> (k) / 6.f);
		EXPECT_EQ (spin->getCurrentText (), "LOOP " + std::to_string (k + 1));
	}
	for (int k = 5; k >= 0; --k)
	{
		window.click (kUpArrow);
		EXPECT_FLOAT_EQ (spin->getValue (), static_cast<float> (k) / 6.f);
		EXPECT_EQ (spin->getCurrentText (), "LOOP " + std::to_string (k + 1));
	}
	EXPECT_EQ (listener.reports.size (), 12u);
}

TEST (DropdownSpin, MenuOpensBelowTheLowerLeftCornerAndReportsThePick)
{
	const CPoint openers[] = {kOnText, CPoint (84, 62) /* the triangle */};
	for (const CPoint& opener : openers)
	{
		Listener listener;
		Window window (300, 200);
		DropdownSpin* spin = window.add (makeSpin (&listener, 3));
		// The popup shows as one extra view of the frame, so the count before opening shows
		// whether it opened and later closed.
		const uint32_t views = window.frame->getNbViews ();

		window.click (opener);
		ASSERT_EQ (window.frame->getNbViews (), views + 1) << "popup shown";
		window.snapshot ("dropdownspin_menu");
		// Row 1 is "LOOP 2", reported as 1 / 2 = 0.5.
		window.click (menuEntry (1));
		EXPECT_EQ (window.frame->getNbViews (), views);
		EXPECT_EQ (listener.values (), std::vector<float> {0.5f});
		EXPECT_EQ (spin->getCurrentText (), "LOOP 2");
		EXPECT_EQ (spin->getSelectedIndex (), 1);

		// Picking the entry that is already selected still sends a report, so a second 0.5 is
		// expected.
		window.click (opener);
		window.click (menuEntry (1));
		EXPECT_EQ (listener.values (), (std::vector<float> {0.5f, 0.5f})) << "the current entry is reported again";
		EXPECT_TRUE (listener.allInsideGestures ());
		EXPECT_TRUE (window.host.allClosed ());
	}
}

// Starting on "LOOP 3" makes a hit on row 0 visible as "LOOP 1", while a click one pixel above or
// left of (20, 75) dismisses the menu and keeps "LOOP 3".
TEST (DropdownSpin, MenuListStartsExactlyAtItsCorner)
{
	struct Case
	{
		CPoint where;
		bool picks;
	};
	const Case cases[] = {
	    {CPoint (kMenuTopLeft.x + 1, kMenuTopLeft.y + 1), true},
	    {CPoint (kMenuTopLeft.x + 1, kMenuTopLeft.y - 1), false},
	    {CPoint (kMenuTopLeft.x - 1, kMenuTopLeft.y + 1), false},
	};
	for (const auto& c : cases)
	{
		Listener listener;
		Window window (300, 200);
		DropdownSpin* spin = window.add (makeSpin (&listener, 3));
		spin->setValue (1.f);
		window.click (kOnText);
		window.click (c.where);
		EXPECT_EQ (listener.reports.size (), c.picks ? 1u : 0u) << c.where.x << ", " << c.where.y;
		EXPECT_EQ (spin->getCurrentText (), c.picks ? "LOOP 1" : "LOOP 3");
		EXPECT_TRUE (window.host.allClosed ()) << "a cancelled menu leaves no gesture open";
	}
}

// A right click on the text or on either arrow reports nothing, opens no popup and leaves no
// gesture open.
TEST (DropdownSpin, RightClickChangesNothing)
{
	for (const CPoint& where : {kOnText, kUpArrow, kDownArrow})
	{
		Listener listener;
		Window window (300, 200);
		DropdownSpin* spin = window.add (makeSpin (&listener, 3));
		const uint32_t views = window.frame->getNbViews ();
		window.click (where, kRButton);
		EXPECT_TRUE (listener.reports.empty ());
		EXPECT_EQ (window.frame->getNbViews (), views) << "no menu";
		EXPECT_EQ (spin->getCurrentText (), "LOOP 1");
		EXPECT_TRUE (window.host.allClosed ());
	}
}

struct WheelCase
{
	float start;
	float distance;
	std::vector<float> reported;
	const char* shown;
};

// On the Y axis a negative distance moves to the next entry and a positive one to the previous;
// each event moves one entry, whatever its size. At either end the event is still handled but
// reports nothing.
TEST (DropdownSpin, WheelStepsAndStopsAtTheEnds)
{
	const WheelCase cases[] = {
	    {0.f, 1.f, {}, "LOOP 1"},
	    {0.f, -0.2f, {0.5f}, "LOOP 2"},
	    {1.f, -3.f, {}, "LOOP 3"},
	    {1.f, 3.f, {0.5f}, "LOOP 2"},
	};
	for (const auto& c : cases)
	{
		Listener listener;
		Window window (300, 200);
		DropdownSpin* spin = window.add (makeSpin (&listener, 3));
		spin->setValue (c.start);
		// true means the wheel event was handled, even in the cases where the spin was already at
		// an end.
		EXPECT_TRUE (window.wheel (kOnText, c.distance));
		EXPECT_EQ (listener.values (), c.reported);
		EXPECT_EQ (spin->getCurrentText (), c.shown);
		EXPECT_TRUE (window.host.allClosed ());
	}
	Listener listener;
	Window window (300, 200);
	window.add (makeSpin (&listener, 3));
	// A horizontal wheel is not handled, so it returns false and reports nothing.
	EXPECT_FALSE (window.wheel (kOnText, -1.f, kMouseWheelAxisX));
	EXPECT_TRUE (listener.reports.empty ());
}

// With 4 entries, 1 selects index 3 and 0.4 selects index 1. Values outside 0 to 1 are ignored,
// and getValue keeps 0.4. setValue never reports to the listener.
TEST (DropdownSpin, SetValueShowsTheEntryOrNothing)
{
	Listener listener;
	auto spin = owned (makeSpin (&listener, 4));
	spin->setValue (1.f);
	EXPECT_EQ (spin->getCurrentText (), "LOOP 4");
	spin->setValue (0.4f);
	EXPECT_EQ (spin->getCurrentText (), "LOOP 2");
	spin->setValue (1.5f);
	EXPECT_EQ (spin->getCurrentText (), "LOOP 2") << "outside the entries nothing changes";
	EXPECT_FLOAT_EQ (spin->getValue (), 0.4f);
	spin->setValue (-2.f);
	EXPECT_EQ (spin->getCurrentText (), "LOOP 2");
	EXPECT_TRUE (listener.reports.empty ());
}

// With no entries, setValue, clicks, the arrows and the wheel change nothing and open no popup;
// the final render draws a spin with empty text.
TEST (DropdownSpin, WithoutEntriesNothingHappens)
{
	Listener listener;
	Window window (300, 200);
	DropdownSpin* spin = window.add (makeSpin (&listener, 0));
	const uint32_t views = window.frame->getNbViews ();
	for (const float value : {0.f, 0.5f, 1.f, -0.5f})
		spin->setValue (value);
	window.click (kOnText);
	window.click (kDownArrow);
	window.wheel (kOnText, -1.f);
	EXPECT_EQ (window.frame->getNbViews (), views);
	EXPECT_TRUE (spin->getCurrentText ().empty ());
	EXPECT_TRUE (listener.reports.empty ());
	EXPECT_TRUE (window.host.allClosed ());
	window.render ();
}

// newCopy returns a CView*, and the dynamic_cast checks that it is a DropdownSpin. A menu whose
// current entry is 2 sets only the copy to "LOOP 3", and a null menu leaves the selection as it
// was.
TEST (DropdownSpin, CopyAnswersItsOwnMenu)
{
	auto original = owned (makeSpin (nullptr, 3));
	auto copy = owned (dynamic_cast<DropdownSpin*> (original->newCopy ()));
	ASSERT_TRUE (copy);
	auto menu = makeOwned<COptionMenu> ();
	for (const char* title : {"LOOP 1", "LOOP 2", "LOOP 3"})
		menu->addEntry (title);
	menu->setCurrent (2);
	copy->menuCallback (menu);
	EXPECT_EQ (copy->getCurrentText (), "LOOP 3");
	EXPECT_EQ (original->getCurrentText (), "LOOP 1");
	copy->menuCallback (nullptr);
	EXPECT_EQ (copy->getCurrentText (), "LOOP 3");
}

// On a grey background, the triangle at (84, 61) and the arrows at (95, 56) and (95, 63) must be
// near white, and row 60 between the arrows must not be. More than 20 pixels with red below 60 in
// x 24 to 69 show the text.
TEST (DropdownSpin, DrawsTextTriangleAndSpinArrows)
{
	Window window (300, 200, CColor (106, 108, 110, 255));
	window.add (makeSpin (nullptr, 3));
	const auto image = window.snapshot ("dropdownspin");
	EXPECT_TRUE (near (image.pixel (84, 61), kWhiteCColor, 30)) << "menu triangle " << describe (image.pixel (84, 61));
	EXPECT_TRUE (near (image.pixel (95, 56), kWhiteCColor, 30)) << "up arrow " << describe (image.pixel (95, 56));
	EXPECT_TRUE (near (image.pixel (95, 63), kWhiteCColor, 30)) << "down arrow " << describe (image.pixel (95, 63));
	EXPECT_FALSE (near (image.pixel (95, 60), kWhiteCColor, 30)) << "gap between the arrows";
	int dark = 0;
	for (int y = 50; y < 70; ++y)
		for (int x = 24; x < 70; ++x)
			dark += image.pixel (x, y).red < 60 ? 1 : 0;
	EXPECT_GT (dark, 20) << "black text";
}

} // namespace
