#include "support/x11driver.h"
#include "testhelpers.h"

#include "vstgui/lib/platform/linux/x11dnd.h"
#include "support/steppedframeloop.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

namespace bw3test {
namespace {

TEST (VstguiX11, UriListGivesDecodedLocalFilePaths)
{
	const std::string list = "# comment\r\nfile:///tmp/a%20b.vstpreset\r\nfile://localhost/home/x/%C3%A9.vstpreset\r\n"
	                         "http://example.com/x\r\nfile://otherhost/tmp/c\r\nfile:/tmp/d%2\r\n";
	EXPECT_EQ (X11::filePathsFromUriList (list),
	           (std::vector<std::string> {"/tmp/a b.vstpreset", "/home/x/\xC3\xA9.vstpreset", "/tmp/d%2"}));
	EXPECT_EQ (X11::percentDecode ("100%25%zz"), "100%%zz");
}

// A view that counts its drawings and records the mouse.
class ProbeView : public RecordingView
{
public:
	using RecordingView::RecordingView;
	void draw (CDrawContext* context) override
	{
		++draws;
		context->setFillColor (CColor (0, 255, 0, 255));
		context->drawRect (getViewSize (), kDrawFilled);
	}
	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override
	{
		downButtons.push_back (buttons);
		return RecordingView::onMouseDown (where, buttons);
	}
	int draws {0};
	std::vector<CButtonState> downButtons;
};

class FileDropTarget : public IDropTarget
{
public:
	DragOperation onDragEnter (DragEventData) override { return DragOperation::Copy; }
	DragOperation onDragMove (DragEventData) override { return DragOperation::Move; }
	void onDragLeave (DragEventData) override {}
	bool onDrop (DragEventData data) override
	{
		for (uint32_t i = 0; i < data.drag->getCount (); ++i)
		{
			const void* buffer = nullptr;
			IDataPackage::Type type;
			data.drag->getData (i, buffer, type);
			if (type == IDataPackage::kFilePath)
				paths.emplace_back (static_cast<const char*> (buffer));
		}
		dropPosition = data.pos;
		return true;
	}
	std::vector<std::string> paths;
	CPoint dropPosition;
};

// The host side of the test: a top-level parent window, XTest input and an XDND source.
class Host : public X11Driver
{
public:
	Host ()
	{
		parent = xcb_generate_id (connection);
		const uint32_t values[] = {screen->black_pixel, 1};
		xcb_create_window (connection, XCB_COPY_FROM_PARENT, parent, screen->root, 0, 0, 300, 200, 0,
		                   XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
		                   XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
		xcb_map_window (connection, parent);
		sync ();
	}

	xcb_window_t child () { return X11Driver::child (parent); }
	CColor pixel (xcb_window_t window, int x, int y)
	{
		const Pixel value = X11Driver::pixel (window, x, y);
		return CColor (value.red, value.green, value.blue, 255);
	}

	xcb_window_t parent {XCB_WINDOW_NONE};
};

// Runs the frame's loop (and the host's handler) until the condition holds; the generous limit
// only matters on a loaded machine.
bool pumpUntil (Testing::SteppedFrameLoop& loop, const std::function<bool ()>& done,
                const std::function<void ()>& hostSide = nullptr)
{
	const auto deadline = std::chrono::steady_clock::now () + std::chrono::seconds (10);
	while (std::chrono::steady_clock::now () < deadline)
	{
		if (hostSide)
			hostSide ();
		loop.advance (16);
		if (done ())
			return true;
		std::this_thread::sleep_for (std::chrono::milliseconds (2));
	}
	return false;
}

// Waits for the X server without moving the frame's time.
bool waitFor (const std::function<bool ()>& done)
{
	const auto deadline = std::chrono::steady_clock::now () + std::chrono::seconds (10);
	while (!done ())
	{
		if (std::chrono::steady_clock::now () > deadline)
			return false;
		std::this_thread::sleep_for (std::chrono::milliseconds (2));
	}
	return true;
}

TEST (VstguiX11, FrameInAParentWindowDrawsTakesClicksAndFileDrops)
{
	if (!std::getenv ("DISPLAY"))
		GTEST_SKIP () << "no X display";
	auto loop = std::make_shared<Testing::SteppedFrameLoop> ();
	Host host;
	FileDropTarget dropTarget;

	auto* frame = new CFrame (CRect (0, 0, 200, 100), nullptr);
	frame->getRunLoop ()->install (loop);
	frame->setBackgroundColor (CColor (255, 0, 0, 255));
	auto* probe = new ProbeView (CRect (50, 20, 100, 70));
	frame->addView (probe);
	frame->setDropTarget (&dropTarget);
	ASSERT_TRUE (
	    frame->open (reinterpret_cast<void*> (static_cast<uintptr_t> (host.parent)), PlatformType::kX11EmbedWindowID));
	const xcb_window_t child = host.child ();
	ASSERT_NE (child, XCB_WINDOW_NONE);

	// Drawn after the first expose.
	ASSERT_TRUE (pumpUntil (*loop, [&] { return probe->draws > 0; }));
	EXPECT_EQ (host.pixel (child, 75, 45), CColor (0, 255, 0, 255));
	EXPECT_EQ (host.pixel (child, 10, 10), CColor (255, 0, 0, 255));

	// A real click through the X server, then a second one: a double-click.
	host.fakeMotion (75, 45);
	for (int i = 0; i < 2; ++i)
	{
		host.fakeButton (XCB_BUTTON_PRESS, 1);
		host.fakeButton (XCB_BUTTON_RELEASE, 1);
	}
	ASSERT_TRUE (pumpUntil (*loop, [&] { return probe->downButtons.size () == 2 && probe->ownLog.back () == "up"; }));
	EXPECT_EQ (probe->lastWhere, CPoint (75, 45));
	EXPECT_TRUE (probe->downButtons[0].isLeftButton ());
	EXPECT_FALSE (probe->downButtons[0].isDoubleClick ());
	EXPECT_TRUE (probe->downButtons[1].isDoubleClick ());

	host.fakeButton (XCB_BUTTON_PRESS, 4);
	host.fakeButton (XCB_BUTTON_RELEASE, 4);
	ASSERT_TRUE (pumpUntil (*loop, [&] { return probe->ownLog.back () == "wheelY"; }));
	EXPECT_FLOAT_EQ (probe->lastWheelDistance, 1.f);

	// Zooming resizes the child window and redraws.
	frame->setZoom (1.5);
	ASSERT_TRUE (pumpUntil (*loop, [&] { return host.pixel (child, 140, 60) == CColor (0, 255, 0, 255); }));
	EXPECT_EQ (host.pixel (child, 290, 140), CColor (255, 0, 0, 255));

	// Covering and showing the window again makes the server ask for a redraw.
	const int drawsBefore = probe->draws;
	xcb_unmap_window (host.connection, host.parent);
	xcb_map_window (host.connection, host.parent);
	xcb_flush (host.connection);
	EXPECT_TRUE (pumpUntil (*loop, [&] { return probe->draws > drawsBefore; }));

	// An XDND drop of a file from another client.
	const std::string uriList = "file:///tmp/my%20preset.vstpreset\r\n";
	host.beginDrop (child, 30, 15);
	ASSERT_TRUE (pumpUntil (
	    *loop, [&] { return host.statusAccepted; }, [&] { host.handleEvents (uriList); }));
	host.drop (child);
	ASSERT_TRUE (pumpUntil (
	    *loop, [&] { return host.finished; }, [&] { host.handleEvents (uriList); }));
	EXPECT_TRUE (host.finishedAccepted);
	EXPECT_EQ (dropTarget.paths, std::vector<std::string> {"/tmp/my preset.vstpreset"});
	EXPECT_EQ (dropTarget.dropPosition, CPoint (20, 10)) << "window pixels undone by the zoom";

	frame->close ();
	EXPECT_TRUE (pumpUntil (*loop, [&] { return host.child () == XCB_WINDOW_NONE; })) << "the child window is gone";
}

// Closes its frame when the mouse is released over it, as a "close" button of an editor would.
class ClosingControl : public CControl
{
public:
	using CControl::CControl;
	CMouseEventResult onMouseDown (CPoint&, const CButtonState&) override { return kMouseEventHandled; }
	CMouseEventResult onMouseUp (CPoint&, const CButtonState&) override
	{
		++*closes;
		getFrame ()->close ();
		return kMouseEventHandled;
	}
	int* closes {nullptr};
};

class ClosingDropTarget : public IDropTarget
{
public:
	explicit ClosingDropTarget (CFrame* target)
	: frame (target)
	{}
	DragOperation onDragEnter (DragEventData) override { return DragOperation::Copy; }
	DragOperation onDragMove (DragEventData) override { return DragOperation::Copy; }
	void onDragLeave (DragEventData) override {}
	bool onDrop (DragEventData) override
	{
		++closes;
		frame->close ();
		return true;
	}
	CFrame* frame;
	int closes {0};
};

// A frame on its own stepped loop inside the host's window; the frame closes itself.
struct SelfClosingFrame
{
	explicit SelfClosingFrame (Host& host)
	{
		frame->getRunLoop ()->install (loop);
		open = frame->open (reinterpret_cast<void*> (static_cast<uintptr_t> (host.parent)),
		                    PlatformType::kX11EmbedWindowID);
	}
	std::shared_ptr<Testing::SteppedFrameLoop> loop = std::make_shared<Testing::SteppedFrameLoop> ();
	CFrame* frame = new CFrame (CRect (0, 0, 200, 100), nullptr);
	bool open {false};
};

TEST (VstguiX11, AMouseUpThatClosesTheFrameEndsItsEventHandling)
{
	if (!std::getenv ("DISPLAY"))
		GTEST_SKIP () << "no X display";
	Host host;
	SelfClosingFrame closing (host);
	ASSERT_TRUE (closing.open);
	int closes = 0;
	auto* control = new ClosingControl (CRect (50, 20, 100, 70), nullptr, 1);
	control->closes = &closes;
	closing.frame->addView (control);
	ASSERT_TRUE (pumpUntil (*closing.loop, [&] { return host.child () != XCB_WINDOW_NONE; }));
	const xcb_window_t child = host.child ();
	// The frame's window is known to the server before the click goes in.
	ASSERT_TRUE (pumpUntil (*closing.loop, [&] { return host.pixel (child, 10, 10) != kTransparentCColor; }));

	// Events queue up behind the release that closes the frame.
	host.fakeMotion (75, 45);
	host.fakeButton (XCB_BUTTON_PRESS, 1);
	host.fakeButton (XCB_BUTTON_RELEASE, 1);
	for (int16_t x = 60; x < 90; x += 5)
		host.fakeMotion (x, 45);
	host.fakeButton (XCB_BUTTON_PRESS, 1);
	host.fakeButton (XCB_BUTTON_RELEASE, 1);

	ASSERT_TRUE (pumpUntil (*closing.loop, [&] { return host.child () == XCB_WINDOW_NONE; }));
	EXPECT_EQ (closes, 1) << "nothing reached the closed frame";
	EXPECT_EQ (closing.loop->timerCount (), 0u);
	EXPECT_EQ (closing.loop->eventHandlerCount (), 0u);
	closing.loop->advance (100);
}

// Takes the frame's keys and keeps them.
class KeyView : public CView
{
public:
	using CView::CView;
	int32_t onKeyDown (VstKeyCode& keyCode) override
	{
		keys.push_back (keyCode);
		return 1;
	}
	std::vector<VstKeyCode> keys;
};

TEST (VstguiX11, KeysOfTheWindowReachTheFocusView)
{
	if (!std::getenv ("DISPLAY"))
		GTEST_SKIP () << "no X display";
	Host host;
	SelfClosingFrame window (host);
	ASSERT_TRUE (window.open);
	auto* view = new KeyView (CRect (0, 0, 200, 100));
	window.frame->addView (view);
	window.frame->setFocusView (view);
	ASSERT_TRUE (pumpUntil (*window.loop, [&] { return host.child () != XCB_WINDOW_NONE; }));
	const xcb_window_t child = host.child ();
	ASSERT_TRUE (pumpUntil (*window.loop, [&] { return host.pixel (child, 10, 10) != kTransparentCColor; }));

	// Without a window manager the keys go to the window under the pointer.
	host.fakeMotion (75, 45);
	for (const uint32_t keysym : {0xff1bu /* Escape */, 0xff54u /* Down */, 0xff0du /* Return */, 0x61u /* a */})
		host.fakeKey (keysym);
	ASSERT_TRUE (pumpUntil (*window.loop, [&] { return view->keys.size () == 4; }));
	EXPECT_EQ (view->keys[0].virt, VKEY_ESCAPE);
	EXPECT_EQ (view->keys[1].virt, VKEY_DOWN);
	EXPECT_EQ (view->keys[2].virt, VKEY_RETURN);
	EXPECT_EQ (view->keys[3].virt, 0);
	EXPECT_EQ (view->keys[3].character, 'a');
	window.frame->close ();
}

// Embedded by XEmbed, the window takes keys only while the embedder gives it the focus: under the
// pointer of a host whose own text field has the focus, the keys are the field's.
TEST (VstguiX11, KeysFollowTheEmbeddersFocus)
{
	if (!std::getenv ("DISPLAY"))
		GTEST_SKIP () << "no X display";
	constexpr uint32_t kEmbeddedNotify = 0;
	constexpr uint32_t kFocusIn = 4;
	constexpr uint32_t kFocusOut = 5;
	Host host;
	const uint32_t events[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
	xcb_change_window_attributes (host.connection, host.parent, XCB_CW_EVENT_MASK, events);
	host.sync ();
	SelfClosingFrame window (host);
	ASSERT_TRUE (window.open);
	auto* view = new KeyView (CRect (0, 0, 200, 100));
	window.frame->addView (view);
	window.frame->setFocusView (view);
	const xcb_window_t child = host.child ();
	host.sendXEmbed (child, kEmbeddedNotify, 0, host.parent);
	xcb_map_window (host.connection, child);
	host.sync ();
	ASSERT_TRUE (pumpUntil (*window.loop, [&] { return host.pixel (child, 10, 10) != kTransparentCColor; }));
	host.fakeMotion (75, 45);

	const auto typeAndSettle = [&] (uint32_t keysym) {
		host.fakeKey (keysym);
		for (int i = 0; i < 10; ++i)
		{
			window.loop->advance (16);
			std::this_thread::sleep_for (std::chrono::milliseconds (2));
		}
	};
	typeAndSettle ('a'); // embedded, never focused
	host.sendXEmbed (child, kFocusIn);
	typeAndSettle ('b');
	host.sendXEmbed (child, kFocusOut);
	typeAndSettle ('c');
	host.sendXEmbed (child, kFocusIn);
	typeAndSettle ('d');
	ASSERT_TRUE (pumpUntil (*window.loop, [&] { return view->keys.size () >= 2; }));
	std::string typed;
	for (const auto& key : view->keys)
		typed += static_cast<char> (key.character);
	EXPECT_EQ (typed, "bd");
	window.frame->close ();
}

TEST (VstguiX11, ADropThatClosesTheFrameStillAnswersTheSource)
{
	if (!std::getenv ("DISPLAY"))
		GTEST_SKIP () << "no X display";
	Host host;
	SelfClosingFrame closing (host);
	ASSERT_TRUE (closing.open);
	ClosingDropTarget dropTarget (closing.frame);
	closing.frame->setDropTarget (&dropTarget);
	ASSERT_TRUE (pumpUntil (*closing.loop, [&] { return host.child () != XCB_WINDOW_NONE; }));
	const xcb_window_t child = host.child ();

	const std::string uriList = "file:///tmp/closing.vstpreset\r\n";
	xcb_set_selection_owner (host.connection, host.source, host.atom ("XdndSelection"), XCB_CURRENT_TIME);
	host.sendXdnd (child, "XdndEnter", 5u << 24, host.atom ("text/uri-list"), 0, 0);
	host.sendXdnd (child, "XdndPosition", 0, (30u << 16) | 15u, XCB_CURRENT_TIME, host.atom ("XdndActionCopy"));
	ASSERT_TRUE (pumpUntil (
	    *closing.loop, [&] { return host.statusAccepted; }, [&] { host.handleEvents (uriList); }));
	host.sendXdnd (child, "XdndDrop", 0, XCB_CURRENT_TIME, 0, 0);
	// Pointer events queue up behind the data that makes the frame close.
	bool queuedMore = false;
	const auto hostSide = [&] {
		host.handleEvents (uriList);
		if (host.selectionAnswered && !queuedMore)
		{
			queuedMore = true;
			for (int16_t x = 20; x < 60; x += 5)
				host.fakeMotion (x, 30);
		}
	};
	ASSERT_TRUE (pumpUntil (
	    *closing.loop, [&] { return host.finished; }, hostSide))
	    << "answered " << host.selectionAnswered << " closes " << dropTarget.closes << " child " << host.child ()
	    << " error " << xcb_connection_has_error (host.connection);
	EXPECT_TRUE (host.finishedAccepted);
	EXPECT_EQ (dropTarget.closes, 1);
	EXPECT_TRUE (pumpUntil (*closing.loop, [&] { return host.child () == XCB_WINDOW_NONE; }));
	EXPECT_EQ (closing.loop->timerCount (), 0u);
	EXPECT_EQ (closing.loop->eventHandlerCount (), 0u);
}

// Where nobody watches the parent for new children, nobody can embed the window: it maps itself at
// once, as it always did. Where someone watches (an XEmbed embedder, by the look of it) the
// embedder maps it; one that stays silent leaves it to map itself after a few ticks.
struct SilentParentCase
{
	const char* name;
	uint32_t parentEvents;
	int ticksBeforeMap;
};

class VstguiX11Mapping : public ::testing::TestWithParam<SilentParentCase>
{};

TEST_P (VstguiX11Mapping, TheWindowMapsItselfWhenNoEmbedderDoes)
{
	if (!std::getenv ("DISPLAY"))
		GTEST_SKIP () << "no X display";
	auto loop = std::make_shared<Testing::SteppedFrameLoop> ();
	Host host;
	const uint32_t events[] = {GetParam ().parentEvents};
	xcb_change_window_attributes (host.connection, host.parent, XCB_CW_EVENT_MASK, events);
	host.sync ();
	auto* frame = new CFrame (CRect (0, 0, 200, 100), nullptr);
	frame->getRunLoop ()->install (loop);
	ASSERT_TRUE (
	    frame->open (reinterpret_cast<void*> (static_cast<uintptr_t> (host.parent)), PlatformType::kX11EmbedWindowID));
	const auto mapState = [&] {
		host.sync ();
		auto reply = xcb_get_window_attributes_reply (
		    host.connection, xcb_get_window_attributes (host.connection, host.child ()), nullptr);
		const uint8_t state = reply ? reply->map_state : uint8_t (XCB_MAP_STATE_UNMAPPED);
		std::free (reply);
		return state;
	};
	if (GetParam ().ticksBeforeMap == 0)
	{
		EXPECT_TRUE (waitFor ([&] { return mapState () == XCB_MAP_STATE_VIEWABLE; })) << "mapped with no tick";
	}
	for (int tick = 0; tick < GetParam ().ticksBeforeMap; ++tick)
	{
		EXPECT_EQ (mapState (), XCB_MAP_STATE_UNMAPPED) << "tick " << tick;
		loop->advance (16);
	}
	// The server takes the map from the frame's connection in its own time.
	EXPECT_TRUE (pumpUntil (*loop, [&] { return mapState () == XCB_MAP_STATE_VIEWABLE; }));
	frame->close ();
}

INSTANTIATE_TEST_SUITE_P (
    Parents, VstguiX11Mapping,
    ::testing::Values (SilentParentCase {"Unwatched", 0, 0},
                       SilentParentCase {"WatchedBySilentEmbedder", XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, 6}),
    [] (const ::testing::TestParamInfo<SilentParentCase>& param) { return std::string (param.param.name); });

} // namespace
} // namespace bw3test
