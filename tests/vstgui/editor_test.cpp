/*
 * Tests the VSTGUI editor base against a controller that records each edit call it receives as
 * text. The first two tests need no display: they check which platform types the editor accepts,
 * the size it reports and its content-scale interface, and that a control's edits reach the
 * controller. The third creates a real X window over xcb and attaches the editor to it. It checks
 * that attaching resizes the plug frame by the content scale and puts the window's event handler
 * and the timers on the plug frame's own loop, and that removing the editor takes them all off
 * again.
 */
#include "editorfixture.h"

#include "vstgui/testing/offscreen.h"
#include "vstgui/vstgui.h"

#include "base/source/fobject.h"
#include "pluginterfaces/gui/iplugview.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace bw3test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Keeps every beginEdit, performEdit and endEdit in call order so a test can compare the whole
// sequence; std::to_string of a double prints six decimals, so 0.25 is recorded as "0.250000".
class RecordingController : public EditController
{
public:
	tresult beginEdit (ParamID tag) override
	{
		edits.push_back ("begin " + std::to_string (tag));
		return kResultTrue;
	}
	tresult performEdit (ParamID tag, ParamValue value) override
	{
		edits.push_back ("perform " + std::to_string (tag) + " " + std::to_string (value));
		return kResultTrue;
	}
	tresult endEdit (ParamID tag) override
	{
		edits.push_back ("end " + std::to_string (tag));
		return kResultTrue;
	}
	std::vector<std::string> edits;
};

TEST (VstguiEditorBase, OnlyX11EmbeddingIsSupported)
{
	RecordingController controller;
	ViewRect size (0, 0, 336, 712);
	auto editor = Steinberg::owned (new TestEditor (&controller, &size));
	EXPECT_EQ (editor->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID), kResultTrue);
	EXPECT_EQ (editor->isPlatformTypeSupported (kPlatformTypeHWND), kResultFalse);
	// An unsupported platform type is refused before open is reached, which is why opens stays at
	// zero.
	EXPECT_EQ (editor->attached (nullptr, kPlatformTypeHWND), kResultFalse);
	EXPECT_EQ (editor->opens, 0);
	ViewRect current;
	editor->getSize (&current);
	EXPECT_EQ (current.getWidth (), 336);
	// The content-scale interface must be reachable by querying the editor's FUnknown, not only by
	// a C++ cast.
	FUnknownPtr<IPlugViewContentScaleSupport> scaleSupport (editor->unknownCast ());
	EXPECT_TRUE (scaleSupport);
}

TEST (VstguiEditorBase, ControlEditsReachTheController)
{
	RecordingController controller;
	auto editor = Steinberg::owned (new TestEditor (&controller, nullptr));
	// The editor is passed as the frame's editor interface, so the control's beginEdit and endEdit
	// on tag 12 are forwarded through it to the controller.
	auto* frame = new VSTGUI::CFrame (VSTGUI::CRect (0, 0, 50, 50), editor);
	auto* control = new VSTGUI::CControl (VSTGUI::CRect (0, 0, 10, 10), nullptr, 12);
	frame->addView (control);
	control->beginEdit ();
	editor->performEdit (12, 0.25);
	control->endEdit ();
	frame->close ();
	EXPECT_EQ (controller.edits, (std::vector<std::string> {"begin 12", "perform 12 0.250000", "end 12"}));
}

TEST (VstguiEditorBase, AttachOpensTheFrameInTheHostWindowAndReportsItsSize)
{
	// xcb_connect with a null display name reads DISPLAY, so without it there is no server to
	// create windows on.
	if (!std::getenv ("DISPLAY"))
		GTEST_SKIP () << "no X display";
	xcb_connection_t* connection = xcb_connect (nullptr, nullptr);
	xcb_screen_t* screen = xcb_setup_roots_iterator (xcb_get_setup (connection)).data;
	const xcb_window_t parent = xcb_generate_id (connection);
	// A 400 by 400 parent on the root screen is mapped and flushed so the editor has a real window
	// to embed into.
	xcb_create_window (connection, XCB_COPY_FROM_PARENT, parent, screen->root, 0, 0, 400, 400, 0,
	                   XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
	xcb_map_window (connection, parent);
	xcb_flush (connection);

	RecordingController controller;
	auto plugFrame = owned (new TestPlugFrame ());
	ViewRect size (0, 0, 120, 80);
	auto editor = Steinberg::owned (new TestEditor (&controller, &size));
	editor->setFrame (plugFrame);
	// The scale is set before attaching, so the single resize on attach already carries it: 120 by
	// 80 doubled to 240 by 160.
	editor->setContentScaleFactor (2.f);
	ASSERT_EQ (
	    editor->attached (reinterpret_cast<void*> (static_cast<uintptr_t> (parent)), kPlatformTypeX11EmbedWindowID),
	    kResultTrue);
	EXPECT_EQ (editor->opens, 1);
	ASSERT_EQ (plugFrame->resizes.size (), 1u);
	EXPECT_EQ (plugFrame->resizes[0].getWidth (), 240) << "the content scale doubles the window";
	EXPECT_EQ (plugFrame->resizes[0].getHeight (), 160);
	EXPECT_EQ (plugFrame->loop.eventHandlerCount (), 1u) << "the window's connection is served by the host loop";
	EXPECT_GE (plugFrame->loop.timerCount (), 2u) << "the window's redraw and the view's timer";
	// TickingView's timer has a 10 ms interval, so 50 ms on the plug frame's loop gives exactly 5
	// ticks.
	plugFrame->loop.advance (50);
	EXPECT_EQ (editor->viewTicks.ticks, 5) << "the view's timer runs on the plug frame's loop";

	// TestEditor::open created this control with tag 5, so both edits carry that tag.
	editor->control->beginEdit ();
	editor->control->endEdit ();
	EXPECT_EQ (controller.edits, (std::vector<std::string> {"begin 5", "end 5"}));

	// Removing the editor must close it and unregister the window's handler and every timer from
	// the plug frame's loop.
	EXPECT_EQ (editor->removed (), kResultTrue);
	EXPECT_EQ (editor->closes, 1);
	EXPECT_EQ (plugFrame->loop.eventHandlerCount (), 0u);
	EXPECT_EQ (plugFrame->loop.timerCount (), 0u);
	// The plug frame is detached from the editor before the X connection goes away.
	editor->setFrame (nullptr);
	xcb_disconnect (connection);
}

} // namespace
} // namespace bw3test
