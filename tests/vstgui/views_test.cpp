/*
 * Checks how the frame routes presses, moves, releases, wheel turns, and pointer entering and
 * leaving to views, and how view invalidation and coordinates map to the frame. Several
 * RecordingViews often share one Log with name prefixes, so a test can compare the exact order of
 * calls across views. The Testing helpers take points in window pixels. The tests that set a zoom
 * show the frame dividing by it before views see the points, and the dirty rectangle coming back
 * multiplied by it.
 */
#include "testhelpers.h"

#include <gtest/gtest.h>

namespace bw3test {
namespace {

using Log = std::vector<std::string>;

TEST (VstguiViews, TopmostVisibleMouseEnabledViewGetsTheClick)
{
	Log log;
	OffscreenFrame frame (200, 200);
	auto* bottom = new RecordingView (CRect (0, 0, 100, 100), &log, "bottom:");
	auto* top = new RecordingView (CRect (50, 50, 150, 150), &log, "top:");
	frame->addView (bottom);
	frame->addView (top);

	// The top view was added last and lies above the bottom one at (60, 60). The press also makes
	// the pointer enter it, so "top:entered" comes before "top:down".
	Testing::mouseDown (*frame, CPoint (60, 60));
	Testing::mouseUp (*frame, CPoint (60, 60));
	EXPECT_EQ (log, (Log {"top:entered", "top:down", "top:up"}));
	EXPECT_EQ (frame->getViewAt (CPoint (60, 60)), top);
	EXPECT_EQ (frame->getViewAt (CPoint (20, 20)), bottom);
	EXPECT_EQ (frame->getViewAt (CPoint (180, 20)), nullptr);

	log.clear ();
	// A hidden view is skipped, and the press falls to the view beneath.
	top->setVisible (false);
	Testing::mouseDown (*frame, CPoint (60, 60));
	EXPECT_EQ (log.back (), "bottom:down");

	log.clear ();
	top->setVisible (true);
	top->setMouseEnabled (false);
	// The release ends the earlier press first, since a pressed view keeps getting the pointer's
	// events (see the next tests). The press after it skips top because its mouse is disabled.
	Testing::mouseUp (*frame, CPoint (60, 60));
	Testing::mouseDown (*frame, CPoint (60, 60));
	EXPECT_EQ (log.back (), "bottom:down");
	EXPECT_EQ (frame->getViewAt (CPoint (60, 60), GetViewOptions ().mouseEnabled ()), bottom);
}

TEST (VstguiViews, TransparentViewThatIgnoresTheClickLetsItThrough)
{
	Log log;
	OffscreenFrame frame (100, 100);
	auto* bottom = new RecordingView (CRect (0, 0, 100, 100), &log, "bottom:");
	auto* top = new RecordingView (CRect (0, 0, 100, 100), &log, "top:");
	// The top view turns down the press. While it is opaque the click still stops at it. Made
	// transparent, it passes the click to the view beneath.
	top->downResult = kMouseEventNotHandled;
	frame->addView (bottom);
	frame->addView (top);

	Testing::mouseDown (*frame, CPoint (10, 10));
	EXPECT_EQ (log.back (), "top:down") << "an opaque view stops the click";
	top->setTransparency (true);
	Testing::mouseDown (*frame, CPoint (10, 10));
	EXPECT_EQ (log.back (), "bottom:down");
}

TEST (VstguiViews, PressedViewGetsMovesAndReleaseOutsideItsBounds)
{
	Log log;
	OffscreenFrame frame (300, 300);
	auto* container = new CViewContainer (CRect (100, 100, 200, 200));
	auto* pressed = new RecordingView (CRect (10, 10, 30, 30), &log, "pressed:");
	auto* other = new RecordingView (CRect (0, 0, 100, 100), &log, "other:");
	container->addView (pressed);
	frame->addView (container);
	frame->addView (other);

	// The point (115, 115) less the container origin (100, 100) gives (15, 15). That is in the
	// container's coordinates, not the view's own, since the view starts at (10, 10).
	Testing::mouseDown (*frame, CPoint (115, 115));
	EXPECT_EQ (pressed->lastWhere, CPoint (15, 15)) << "coordinates of the container's children";
	Testing::mouseMove (*frame, CPoint (50, 60), kLButton);
	// The move is far outside the pressed view and still goes to it: (50, 60) - (100, 100) = (-50,
	// -40). The view named other, which lies under the pointer, gets nothing.
	EXPECT_EQ (pressed->lastWhere, CPoint (-50, -40));
	Testing::mouseUp (*frame, CPoint (250, 260));
	EXPECT_EQ (pressed->lastWhere, CPoint (150, 160));
	EXPECT_EQ (std::count (log.begin (), log.end (), "pressed:up"), 1);
	EXPECT_EQ (std::count (log.begin (), log.end (), "other:moved"), 0);
	EXPECT_EQ (std::count (log.begin (), log.end (), "other:down"), 0);

	log.clear ();
	Testing::mouseMove (*frame, CPoint (50, 60));
	EXPECT_EQ (log.back (), "other:moved") << "after the release, moves go to the view under the pointer";
}

TEST (VstguiViews, EnterAndExitFollowThePointerThroughNestedViews)
{
	// Path of the pointer: (50, 50) touches nothing, and (150, 150) enters the container. (115,
	// 115) enters inner and moves in it, back at (150, 150) inner is left, and (250, 250) leaves
	// the container. The plain container logs no moves, so only inner's move appears.
	Log log;
	OffscreenFrame frame (300, 300);
	auto* container = new RecordingContainer (CRect (100, 100, 200, 200), &log);
	auto* inner = new RecordingView (CRect (10, 10, 30, 30), &log, "inner:");
	container->addView (inner);
	frame->addView (container);

	Testing::mouseMove (*frame, CPoint (50, 50));
	Testing::mouseMove (*frame, CPoint (150, 150));
	Testing::mouseMove (*frame, CPoint (115, 115));
	Testing::mouseMove (*frame, CPoint (150, 150));
	Testing::mouseMove (*frame, CPoint (250, 250));
	EXPECT_EQ (log, (Log {"container:entered", "inner:entered", "inner:moved", "inner:exited", "container:exited"}));
}

// Logs the observer calls into the same Log as the views. Setting consume makes it claim presses,
// which stops them before any view.
class OrderObserver : public IMouseObserver
{
public:
	explicit OrderObserver (Log& sharedLog)
	: log (sharedLog)
	{}
	void onMouseEntered (CView*, CFrame*) override { log.push_back ("observer:entered"); }
	void onMouseExited (CView*, CFrame*) override { log.push_back ("observer:exited"); }
	CMouseEventResult onMouseMoved (CFrame*, const CPoint&, const CButtonState&) override
	{
		log.push_back ("observer:moved");
		return kMouseEventNotHandled;
	}
	CMouseEventResult onMouseDown (CFrame*, const CPoint& where, const CButtonState&) override
	{
		log.push_back ("observer:down");
		lastWhere = where;
		return consume ? kMouseEventHandled : kMouseEventNotHandled;
	}
	Log& log;
	CPoint lastWhere;
	bool consume {false};
};

TEST (VstguiViews, MouseObserversSeeEventsFirstInFrameCoordinates)
{
	Log log;
	OrderObserver observer (log);
	OffscreenFrame frame (200, 200);
	auto* container = new CViewContainer (CRect (50, 50, 150, 150));
	auto* view = new RecordingView (CRect (0, 0, 50, 50), &log, "view:");
	container->addView (view);
	frame->addView (container);
	frame->registerMouseObserver (&observer);
	frame->setZoom (2.);

	// At zoom 2 the window point (120, 120) is (60, 60) in the frame, the point the observer gets.
	// The view inside the container at (50, 50) gets (10, 10). Each press or move reaches the
	// observer before the view.
	Testing::mouseMove (*frame, CPoint (120, 120));
	Testing::mouseDown (*frame, CPoint (120, 120));
	EXPECT_EQ (observer.lastWhere, CPoint (60, 60));
	EXPECT_EQ (view->lastWhere, CPoint (10, 10));
	const Log expected {"observer:moved", "observer:entered", "view:entered", "observer:entered",
	                    "view:moved",     "observer:down",    "view:down"};
	EXPECT_EQ (log, expected);

	log.clear ();
	Testing::mouseUp (*frame, CPoint (120, 120));
	observer.consume = true;
	// The earlier release reaches the view even though the observer logs nothing for it. With
	// consume set, the next press stops at the observer.
	Testing::mouseDown (*frame, CPoint (120, 120));
	EXPECT_EQ (log, (Log {"view:up", "observer:down"})) << "a consuming observer stops the click";

	frame->unregisterMouseObserver (&observer);
	log.clear ();
	Testing::mouseDown (*frame, CPoint (120, 120));
	EXPECT_EQ (log, Log {"view:down"});
}

TEST (VstguiViews, WheelGoesToTheViewUnderThePointer)
{
	OffscreenFrame frame (200, 200);
	auto* left = new RecordingView (CRect (0, 0, 100, 200));
	auto* right = new RecordingView (CRect (100, 0, 200, 200));
	frame->addView (left);
	frame->addView (right);
	// At zoom 0.5 the window point (60, 10) becomes (120, 20) in the frame, which lies in the
	// right view. The right view gets the point in its parent's coordinates, the distance, and the
	// Shift modifier.
	frame->setZoom (0.5);

	EXPECT_TRUE (Testing::wheel (*frame, CPoint (60, 10), -1.5f, kMouseWheelAxisX, kShift));
	EXPECT_EQ (right->ownLog.back (), "wheelX");
	EXPECT_EQ (right->lastWhere, CPoint (120, 20)) << "in the coordinates of the view's rectangle";
	EXPECT_FLOAT_EQ (right->lastWheelDistance, -1.5f);
	EXPECT_EQ (right->lastButtons.getModifierState (), kShift);
	EXPECT_TRUE (std::find (left->ownLog.begin (), left->ownLog.end (), "wheelX") == left->ownLog.end ());
}

TEST (VstguiViews, RemovingTheHoveredOrPressedViewIsSafe)
{
	OffscreenFrame frame (100, 100);
	auto* view = new RecordingView (CRect (0, 0, 100, 100));
	frame->addView (view);
	Testing::mouseMove (*frame, CPoint (10, 10));
	Testing::mouseDown (*frame, CPoint (10, 10));
	// Removing the view while it is pressed and under the pointer clears the frame's mouse-over
	// view. The release that follows is then not handled, and a later move still works.
	frame->removeView (view);
	EXPECT_EQ (frame->getMouseOverView (), nullptr);
	EXPECT_EQ (Testing::mouseUp (*frame, CPoint (10, 10)), kMouseEventNotHandled);
	Testing::mouseMove (*frame, CPoint (20, 20));
}

TEST (VstguiViews, InvalidationReachesTheFrameInWindowPixels)
{
	OffscreenFrame frame (200, 200);
	auto* container = new CViewContainer (CRect (100, 100, 200, 200));
	auto* view = new CView (CRect (10, 20, 30, 40));
	container->addView (view);
	frame->addView (container);
	frame->setZoom (1.5);
	frame->takeDirtyRect ();

	view->invalid ();
	// The view at (10, 20, 30, 40) inside the container at (100, 100) is (110, 120, 130, 140) in
	// the frame. Times the zoom of 1.5 that gives (165, 180, 195, 210).
	EXPECT_EQ (frame->getDirtyRect (), CRect (165, 180, 195, 210));
	frame->takeDirtyRect ();
	// Hiding a view invalidates its old area. Invalidating it again while it is hidden adds
	// nothing.
	view->setVisible (false);
	EXPECT_FALSE (frame->getDirtyRect ().isEmpty ()) << "hiding redraws what was there";
	frame->takeDirtyRect ();
	view->invalid ();
	EXPECT_TRUE (frame->getDirtyRect ().isEmpty ()) << "invisible views do not redraw";
}

TEST (VstguiViews, LocalAndFrameCoordinatesConvert)
{
	OffscreenFrame frame (300, 300);
	auto* outer = new CViewContainer (CRect (100, 50, 300, 300));
	auto* inner = new CViewContainer (CRect (10, 20, 100, 100));
	auto* view = new CView (CRect (5, 5, 10, 10));
	inner->addView (view);
	outer->addView (inner);
	frame->addView (outer);

	CPoint p (120, 80);
	// The point (120, 80) less outer's origin (100, 50) gives (20, 30), and less inner's origin
	// (10, 20) gives (10, 10). The view's own origin is not subtracted, so local means the
	// parent's coordinates.
	view->frameToLocal (p);
	EXPECT_EQ (p, CPoint (10, 10));
	view->localToFrame (p);
	EXPECT_EQ (p, CPoint (120, 80));
	EXPECT_EQ (view->getFrame (), frame.frame);
	EXPECT_EQ (view->getParentView (), inner);
}

} // namespace
} // namespace bw3test
