/*
 * Tests VSTGUI frames with no window: how zoom and content scale map window pixels to frame
 * coordinates, how closing releases views, how drags are routed between views' drop targets and
 * the frame's own, and how timers run on a frame's run loop. The timer tests install a
 * SteppedFrameLoop, so time moves only when a test advances it and firing counts are exact.
 * Several tests also check what happens after something is removed: a stopped timer, a view taken
 * out of its container, a closed or destroyed frame.
 */
#include "testhelpers.h"

#include "support/steppedframeloop.h"

#include <gtest/gtest.h>

namespace bw3test {
namespace {

// Parameterised by the zoom factor; the instantiation below runs it at 0.75, 1, 1.5 and 2.
class VstguiZoomEvents : public ::testing::TestWithParam<double>
{};

TEST_P (VstguiZoomEvents, EventsInWindowPixelsReachViewsInFrameCoordinates)
{
	const double zoom = GetParam ();
	OffscreenFrame frame (336, 712);
	auto* target = new RecordingView (CRect (100, 200, 140, 240));
	frame->addView (target);
	frame->setZoom (zoom);
	// The frame's pixel width is the logical width times the zoom, rounded: at 0.75, 336 gives
	// 252.
	EXPECT_DOUBLE_EQ (frame->getWidth (), std::round (336 * zoom));
	EXPECT_DOUBLE_EQ (frame->getZoom (), zoom);

	// The click is given in window pixels. At zoom 1.5, (180, 315) divided by the zoom is (120,
	// 210), which lies inside the target's 100..140 by 200..240 rectangle, so the view sees it in
	// frame coordinates.
	Testing::click (*frame, CPoint (120 * zoom, 210 * zoom));
	EXPECT_NEAR (target->lastWhere.x, 120, 1e-9);
	EXPECT_NEAR (target->lastWhere.y, 210, 1e-9);
	EXPECT_EQ (target->ownLog.back (), "up");

	target->ownLog.clear ();
	// x = 99 unzooms to just left of the target's left edge at 100, so no mouse-down may reach it.
	Testing::click (*frame, CPoint (99 * zoom, 210 * zoom));
	EXPECT_TRUE (std::find (target->ownLog.begin (), target->ownLog.end (), "down") == target->ownLog.end ());
}

INSTANTIATE_TEST_SUITE_P (Zooms, VstguiZoomEvents, ::testing::Values (0.75, 1.0, 1.5, 2.0));

TEST (VstguiFrame, ContentScaleMultipliesTheZoom)
{
	OffscreenFrame frame (100, 50);
	frame->setZoom (1.5);
	// The content scale multiplies the zoom, giving 2 × 1.5 = 3. The view size in pixels becomes
	// 300 by 150 while the local rectangle stays 100 by 50; with zoom 1, only the scale of 2 is
	// left, giving 200 by 100.
	frame->platformScaleFactorChanged (2.);
	EXPECT_DOUBLE_EQ (frame->getScaleFactor (), 3.);
	EXPECT_DOUBLE_EQ (frame->getZoom (), 1.5);
	EXPECT_EQ (frame->getViewSize (), CRect (0, 0, 300, 150));
	EXPECT_EQ (frame->getLocalRect (), CRect (0, 0, 100, 50));
	frame->setZoom (1.);
	EXPECT_EQ (frame->getViewSize (), CRect (0, 0, 200, 100));
}

TEST (VstguiFrame, CloseReleasesTheViewsAndTheCallersReference)
{
	class Probe : public CView
	{
	public:
		Probe (bool& destroyedFlag)
		: CView (CRect (0, 0, 1, 1))
		, destroyed (destroyedFlag)
		{}
		~Probe () noexcept override { destroyed = true; }
		bool& destroyed;
	};
	bool destroyed = false;
	auto* frame = new CFrame (CRect (0, 0, 10, 10), nullptr);
	frame->open (nullptr, PlatformType::kOffscreen);
	frame->addView (new Probe (destroyed));
	// The extra reference keeps the frame alive through close, so the test can check that close
	// dropped the frame's own reference; forget then frees it.
	frame->remember ();
	frame->close ();
	EXPECT_TRUE (destroyed);
	EXPECT_EQ (frame->getNbReference (), 1);
	EXPECT_FALSE (frame->isOpen ());
	frame->forget ();
}

// Logs each drag callback and the last position, and on drop copies the package's file-path and
// text entries as C strings. Enter answers Copy and move answers Move, so a caller can tell which
// callback produced the result it received.
class RecordingDropTarget : public IDropTarget
{
public:
	DragOperation onDragEnter (DragEventData data) override
	{
		events.push_back ("enter");
		lastPos = data.pos;
		return DragOperation::Copy;
	}
	DragOperation onDragMove (DragEventData data) override
	{
		events.push_back ("move");
		lastPos = data.pos;
		return DragOperation::Move;
	}
	void onDragLeave (DragEventData) override { events.push_back ("leave"); }
	bool onDrop (DragEventData data) override
	{
		events.push_back ("drop");
		lastPos = data.pos;
		for (uint32_t i = 0; i < data.drag->getCount (); ++i)
		{
			const void* buffer = nullptr;
			IDataPackage::Type type;
			data.drag->getData (i, buffer, type);
			if (type == IDataPackage::kFilePath)
				paths.emplace_back (static_cast<const char*> (buffer));
			else if (type == IDataPackage::kText)
				texts.emplace_back (static_cast<const char*> (buffer));
		}
		return true;
	}
	std::vector<std::string> events;
	std::vector<std::string> paths;
	std::vector<std::string> texts;
	CPoint lastPos;
};

TEST (VstguiFrame, DropsReachTheFramesTargetUnlessAViewTakesThem)
{
	RecordingDropTarget frameTarget;
	RecordingDropTarget viewTarget;
	OffscreenFrame frame (200, 200);
	frame->setDropTarget (&frameTarget);
	auto* container = new CViewContainer (CRect (100, 100, 200, 200));
	auto* dropView = new CView (CRect (10, 10, 50, 50));
	dropView->setDropTarget (&viewTarget);
	container->addView (dropView);
	frame->addView (container);
	frame->addView (new CView (CRect (0, 0, 50, 50))); // covers without taking drops
	frame->setZoom (2.);

	// At zoom 2, window point (20, 20) is frame point (10, 10). The only view there is the plain
	// one, which has no drop target, so the frame's target takes the drop with position (10, 10).
	EXPECT_TRUE (Testing::dropFiles (*frame, CPoint (20, 20), {"/tmp/a preset.vstpreset", "/tmp/b.vstpreset"}));
	EXPECT_EQ (frameTarget.paths, (std::vector<std::string> {"/tmp/a preset.vstpreset", "/tmp/b.vstpreset"}));
	EXPECT_EQ (frameTarget.events, (std::vector<std::string> {"enter", "move", "drop"}));
	EXPECT_EQ (frameTarget.lastPos, CPoint (10, 10));
	EXPECT_TRUE (viewTarget.events.empty ());

	// Window point (240, 240) is frame point (120, 120), which is (20, 20) inside the container
	// and within dropView's 10..50 rectangle, so the view's target gets the drop.
	EXPECT_TRUE (Testing::dropText (*frame, CPoint (240, 240), "text"));
	EXPECT_EQ (viewTarget.texts, std::vector<std::string> {"text"});
	EXPECT_EQ (viewTarget.lastPos, CPoint (20, 20)) << "in the coordinates of the view's rectangle";

	// A drag that moves from the view to the free area changes target.
	auto package = owned (new DataPackage ());
	package->addText ("x");
	frameTarget.events.clear ();
	viewTarget.events.clear ();
	// The drag enters over dropView, whose target answers Copy. It then moves to window (390,
	// 390), frame (195, 195): still inside the container but outside dropView. The view's target
	// therefore gets a leave, the frame's target an enter, and the final leave goes to the frame's
	// target.
	EXPECT_EQ (frame->platformOnDragEnter ({package, CPoint (240, 240), 0}), DragOperation::Copy);
	frame->platformOnDragMove ({package, CPoint (390, 390), 0});
	frame->platformOnDragLeave ({package, CPoint (390, 390), 0});
	EXPECT_EQ (viewTarget.events, (std::vector<std::string> {"enter", "leave"}));
	EXPECT_EQ (frameTarget.events, (std::vector<std::string> {"enter", "leave"}));

	frame->setDropTarget (nullptr);
	// With no frame target and no view target under the point, nobody accepts the drop and it
	// reports false.
	EXPECT_FALSE (Testing::dropText (*frame, CPoint (390, 390), "nobody"));
}

// Records the sender of each timer message, so a test can tell which timer fired.
class TimerReceiver : public CBaseObject
{
public:
	CMessageResult notify (CBaseObject* sender, IdStringPtr message) override
	{
		if (message == CVSTGUITimer::kMsgTimer)
			fired.push_back (sender);
		return kMessageNotified;
	}
	std::vector<CBaseObject*> fired;
};

// An offscreen frame on a run loop of its own, whose time the test steps.
struct SteppedFrame
{
	// Installing the stepped loop into the frame's run loop is what makes timers attached to this
	// frame fire when the test advances time.
	SteppedFrame () { frame->getRunLoop ()->install (loop); }
	OffscreenFrame frame {100, 100};
	std::shared_ptr<Testing::SteppedFrameLoop> loop = std::make_shared<Testing::SteppedFrameLoop> ();
};

TEST (VstguiTimer, FiresWhenTheRunLoopAdvances)
{
	SteppedFrame stepped;
	TimerReceiver receiver;
	auto timer = owned (new CVSTGUITimer (&receiver, 20, true));
	timer->setView (stepped.frame.frame);
	int callbacks = 0;
	auto callbackTimer = owned (new CVSTGUITimer ([&] (CVSTGUITimer*) { ++callbacks; }, 10));
	callbackTimer->setView (stepped.frame.frame);
	auto& loop = *stepped.loop;

	// By 19 ms the 10 ms timer has fired once and the 20 ms timer not at all; at 20 ms the latter
	// fires. Another 100 ms brings the time to 120, giving 6 and 12 firings.
	loop.advance (19);
	EXPECT_TRUE (receiver.fired.empty ());
	EXPECT_EQ (callbacks, 1);
	loop.advance (1);
	ASSERT_EQ (receiver.fired.size (), 1u);
	EXPECT_EQ (receiver.fired.front (), timer.get ());
	loop.advance (100);
	EXPECT_EQ (receiver.fired.size (), 6u);
	EXPECT_EQ (callbacks, 12);

	timer->stop ();
	loop.advance (100);
	EXPECT_EQ (receiver.fired.size (), 6u);
	// A stopped timer misses the 100 ms entirely. Restarted with a 5 ms interval, it fires twice
	// in 10 ms, bringing the total to 8.
	timer->setFireTime (5);
	timer->start ();
	loop.advance (10);
	EXPECT_EQ (receiver.fired.size (), 8u);
}

TEST (VstguiTimer, AViewsTimerFiresOnlyWhileTheViewIsInAFrameWithALoop)
{
	auto* frame = new CFrame (CRect (0, 0, 100, 100), nullptr);
	auto* container = new CViewContainer (CRect (0, 0, 50, 50));
	auto* view = new CView (CRect (0, 0, 10, 10));
	container->addView (view);
	int callbacks = 0;
	auto timer = owned (new CVSTGUITimer ([&] (CVSTGUITimer*) { ++callbacks; }, 10));
	timer->setView (view);
	auto loop = std::make_shared<Testing::SteppedFrameLoop> ();

	frame->addView (container);
	// The timer is bound to a view whose frame has no loop yet, so nothing can be registered.
	EXPECT_EQ (loop->timerCount (), 0u) << "the frame has no loop yet";
	frame->getRunLoop ()->install (loop);
	loop->advance (30);
	EXPECT_EQ (callbacks, 3) << "the container brought the view into the frame";

	// Removing the view without deleting it (false) takes its timer off the loop, and adding it
	// back puts the timer on again.
	container->removeView (view, false);
	EXPECT_EQ (loop->timerCount (), 0u);
	loop->advance (30);
	EXPECT_EQ (callbacks, 3);
	container->addView (view);
	loop->advance (10);
	EXPECT_EQ (callbacks, 4);

	frame->close ();
	EXPECT_EQ (loop->timerCount (), 0u) << "closing the frame takes its timers off the loop";
	EXPECT_EQ (timer->getView (), nullptr) << "the view went with the frame";
	// Closing the frame clears the timer's view and takes it off the loop, but does not stop the
	// timer.
	EXPECT_TRUE (timer->isRunning ());
}

TEST (VstguiTimer, TimersOfTwoFramesRunOnTheirOwnLoops)
{
	SteppedFrame first;
	auto second = std::make_unique<SteppedFrame> ();
	int firstCallbacks = 0;
	int secondCallbacks = 0;
	auto firstTimer = owned (new CVSTGUITimer ([&] (CVSTGUITimer*) { ++firstCallbacks; }, 10));
	auto secondTimer = owned (new CVSTGUITimer ([&] (CVSTGUITimer*) { ++secondCallbacks; }, 10));
	firstTimer->setView (first.frame.frame);
	secondTimer->setView (second->frame.frame);

	first.loop->advance (20);
	EXPECT_EQ (firstCallbacks, 2);
	EXPECT_EQ (secondCallbacks, 0);
	const auto secondLoop = second->loop;
	// Destroying the second frame takes its timers off its loop, which the copied shared pointer
	// keeps alive for this check; the first frame's timer keeps firing.
	second.reset ();
	EXPECT_EQ (secondLoop->timerCount (), 0u);
	first.loop->advance (20);
	EXPECT_EQ (firstCallbacks, 4);
	EXPECT_EQ (secondCallbacks, 0);
}

TEST (VstguiTimer, ATimerMayStopItselfWhileFiring)
{
	SteppedFrame stepped;
	int callbacks = 0;
	auto timer = owned (new CVSTGUITimer (
	    [&] (CVSTGUITimer* t) {
		    ++callbacks;
		    t->stop ();
	    },
	    10));
	timer->setView (stepped.frame.frame);
	stepped.loop->advance (50);
	EXPECT_EQ (callbacks, 1);
}

} // namespace
} // namespace bw3test
