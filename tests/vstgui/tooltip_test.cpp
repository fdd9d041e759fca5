// The frame's tooltips: when they appear and go, what they show, and where they are drawn.
#include "testhelpers.h"

#include "vstgui/lib/ctooltip.h"
#include "support/steppedframeloop.h"

#include <gtest/gtest.h>

#include <functional>

using namespace bw3test;

namespace {

const CColor kViewColour (0, 200, 0, 255);

// A 200 × 200 frame on a stepped run loop with two views that have tooltips and one without.
struct TooltipFrame
{
	// Installing the stepped loop first means the tooltip delay passes only through loop->advance.
	// Left gets a two-line text, right one line, and silent none.
	TooltipFrame ()
	{
		frame->getRunLoop ()->install (loop);
		frame->addView (left);
		frame->addView (right);
		frame->addView (silent);
		left->setTooltipText ("Left: 1\nClick it");
		right->setTooltipText ("Right: 2");
	}
	const CTooltip& tooltip () const { return frame->getTooltip (); }
	void hover (CPoint where) { Testing::mouseMove (*frame, where); }

	OffscreenFrame frame {200, 200};
	std::shared_ptr<Testing::SteppedFrameLoop> loop = std::make_shared<Testing::SteppedFrameLoop> ();
	// The pointer at (40, 40) is over left, (150, 40) over right, and (40, 150) over silent.
	ColourView* left = new ColourView (CRect (10, 10, 90, 90), kViewColour);
	ColourView* right = new ColourView (CRect (110, 10, 190, 90), kViewColour);
	ColourView* silent = new ColourView (CRect (10, 110, 90, 190), kViewColour);
};

TEST (Tooltip, AppearsAfterTheDelayAndNotBefore)
{
	TooltipFrame t;
	t.hover (CPoint (40, 40));
	// One millisecond short of the delay shows nothing and leaves the tooltip rectangle empty. The
	// next millisecond reaches kDelayMs exactly.
	t.loop->advance (CTooltip::kDelayMs - 1);
	EXPECT_FALSE (t.tooltip ().isShown ());
	EXPECT_TRUE (t.tooltip ().getRect ().isEmpty ());
	t.loop->advance (1);
	ASSERT_TRUE (t.tooltip ().isShown ());
	EXPECT_EQ (t.tooltip ().getView (), t.left);
	// The text is split at its newline into one entry per line.
	EXPECT_EQ (t.tooltip ().getLines (), (std::vector<std::string> {"Left: 1", "Click it"}));
	// Below the pointer, over the view.
	EXPECT_GT (t.tooltip ().getRect ().top, 40.);
}

TEST (Tooltip, ThePointerHasToRest)
{
	TooltipFrame t;
	t.hover (CPoint (40, 40));
	// The move at kDelayMs - 100 restarts the wait. Another kDelayMs - 1 totals more than one
	// delay, yet it is still too early.
	t.loop->advance (CTooltip::kDelayMs - 100);
	t.hover (CPoint (45, 45));
	t.loop->advance (CTooltip::kDelayMs - 1);
	EXPECT_FALSE (t.tooltip ().isShown ());
	t.loop->advance (1);
	EXPECT_TRUE (t.tooltip ().isShown ());
}

TEST (Tooltip, AViewWithoutTextShowsNone)
{
	TooltipFrame t;
	t.hover (CPoint (40, 150));
	t.loop->advance (5 * CTooltip::kDelayMs);
	EXPECT_FALSE (t.tooltip ().isShown ());
}

struct HideCase
{
	const char* name;
	std::function<void (TooltipFrame&)> action;
	// When this is true, the case also checks that after another delay the tooltip belongs to the
	// right view.
	bool showsAnotherLater; // the pointer now rests on another view with a tooltip
};

TEST (Tooltip, GoesOnMoveAwayClickLeaveAndZoom)
{
	const HideCase cases[] = {
	    {"move within the view keeps it", [] (TooltipFrame& t) { t.hover (CPoint (50, 60)); }, false},
	    {"move to a view without tooltip", [] (TooltipFrame& t) { t.hover (CPoint (40, 150)); }, false},
	    {"move to another view", [] (TooltipFrame& t) { t.hover (CPoint (150, 40)); }, true},
	    {"click", [] (TooltipFrame& t) { Testing::click (*t.frame, CPoint (40, 40)); }, false},
	    {"leave the window",
	     [] (TooltipFrame& t) {
		     CPoint outside (-5, -5);
		     t.frame->platformOnMouseExited (outside, CButtonState ());
	     },
	     false},
	    {"zoom", [] (TooltipFrame& t) { t.frame->setZoom (2.); }, false},
	    {"the view leaves", [] (TooltipFrame& t) { t.frame->removeView (t.left); }, false},
	};
	for (const HideCase& c : cases)
	{
		TooltipFrame t;
		t.hover (CPoint (40, 40));
		t.loop->advance (CTooltip::kDelayMs);
		ASSERT_TRUE (t.tooltip ().isShown ()) << c.name;
		const CRect shownRect = t.tooltip ().getRect ();
		// Emptying the dirty area here means the later takeDirtyRect holds only what the action
		// invalidated.
		t.frame->takeDirtyRect ();
		c.action (t);
		const bool keeps = std::string (c.name) == "move within the view keeps it";
		EXPECT_EQ (t.tooltip ().isShown (), keeps) << c.name;
		// Zoom is left out of the redraw check, as is the case that keeps the tooltip.
		if (!keeps && std::string (c.name) != "zoom")
		{
			// Its place is redrawn.
			CRect dirty = t.frame->takeDirtyRect ();
			EXPECT_TRUE (dirty.rectOverlap (shownRect)) << c.name;
		}
		// One more full delay shows whether a tooltip comes back without the pointer moving.
		t.loop->advance (CTooltip::kDelayMs);
		if (c.showsAnotherLater)
		{
			EXPECT_EQ (t.tooltip ().getView (), t.right) << c.name;
		}
		else if (!keeps)
		{
			EXPECT_FALSE (t.tooltip ().isShown ()) << c.name;
		}
	}
}

TEST (Tooltip, NotWhileAButtonIsHeld)
{
	TooltipFrame t;
	Testing::mouseDown (*t.frame, CPoint (40, 40));
	Testing::mouseMove (*t.frame, CPoint (42, 42), kLButton);
	t.loop->advance (5 * CTooltip::kDelayMs);
	EXPECT_FALSE (t.tooltip ().isShown ());
}

TEST (Tooltip, TakesANewTextWhileShown)
{
	TooltipFrame t;
	t.hover (CPoint (40, 40));
	t.loop->advance (CTooltip::kDelayMs);
	t.frame->takeDirtyRect ();
	t.left->setTooltipText ("Left: 2\nClick it");
	EXPECT_EQ (t.tooltip ().getLines ().front (), "Left: 2");
	EXPECT_TRUE (t.frame->takeDirtyRect ().rectOverlap (t.tooltip ().getRect ()));
}

// The tooltip is drawn by the frame over its views, and a long text at the window's corner stays
// inside the window at every zoom, broken into lines.
TEST (Tooltip, IsDrawnInsideTheFrameAtEveryZoom)
{
	for (const double zoom : {0.75, 1., 1.5, 2.})
	{
		TooltipFrame t;
		t.frame->setZoom (zoom);
		auto* corner = new ColourView (CRect (150, 150, 200, 200), kViewColour);
		t.frame->addView (corner);
		corner->setTooltipText ("A rather long first line that cannot fit into a window of two hundred units\nshort");
		// Mouse points are in window pixels, so the point is scaled by the zoom to land on the
		// corner view at (150..200, 150..200) in frame units.
		t.hover (CPoint (195 * zoom, 195 * zoom));
		t.loop->advance (CTooltip::kDelayMs);
		ASSERT_TRUE (t.tooltip ().isShown ()) << zoom;
		const CRect r = t.tooltip ().getRect ();
		const CRect inside = t.frame->getLocalRect ();
		// The tooltip rectangle is in frame units and must keep kMargin from every edge of the
		// local rectangle.
		EXPECT_GE (r.left, inside.left + CTooltip::kMargin) << zoom;
		EXPECT_GE (r.top, inside.top + CTooltip::kMargin) << zoom;
		EXPECT_LE (r.right, inside.right - CTooltip::kMargin) << zoom;
		EXPECT_LE (r.bottom, inside.bottom - CTooltip::kMargin) << zoom;
		EXPECT_GT (t.tooltip ().getLines ().size (), 2u) << zoom;

		const Testing::Image image = Testing::renderFrame (*t.frame);
		// The border's corner and the tooltip's background just inside it, over the green view.
		const int left = static_cast<int> (std::round (r.left * zoom));
		const int top = static_cast<int> (std::round (r.top * zoom));
		const CColor border = image.pixel (left, top);
		const CColor fill = image.pixel (left + 3, top + 3);
		// The border is grey within a tolerance of 8. The fill just inside has green under 80,
		// which sets it apart from the view's green of 200.
		EXPECT_TRUE (sameColour (border, CColor (170, 172, 176, 255), 8)) << zoom;
		EXPECT_LT (fill.green, 80) << zoom;
		// The pixel two steps outside the corner must differ from the fill, so the fill stops at
		// the border.
		EXPECT_FALSE (sameColour (image.pixel (left - 2, top - 2), fill)) << zoom;
		image.savePNG (outputPath ("tooltip_" + std::to_string (static_cast<int> (zoom * 100)) + ".png"));
		// Nothing drawn outside it: the frame's last column is the view's.
		EXPECT_TRUE (sameColour (image.pixel (image.width () - 1, image.height () - 1), kViewColour)) << zoom;
	}
}

} // namespace
