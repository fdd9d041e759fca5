#include "vstguieditor.h"
#include "timer.h"

#include "vstgui/testing/offscreen.h"
#include "vstgui/vstgui.h"

#include "base/source/fobject.h"
#include "pluginterfaces/gui/iplugview.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace bw3test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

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

// A host's plug frame with its run loop; time runs when the test says so.
class FakePlugFrame : public IPlugFrame, public Linux::IRunLoop, public FObject
{
public:
	tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* newSize) override
	{
		resizes.push_back (*newSize);
		return view->onSize (newSize);
	}
	tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
	{
		eventHandlers[handler] = fd;
		return kResultTrue;
	}
	tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
	{
		return eventHandlers.erase (handler) ? kResultTrue : kResultFalse;
	}
	tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval ms) override
	{
		timers[handler] = ms;
		return kResultTrue;
	}
	tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
	{
		return timers.erase (handler) ? kResultTrue : kResultFalse;
	}

	// One turn of the loop: every timer fires once, readable descriptors are served.
	void turn ()
	{
		for (auto [handler, ms] : std::map<Linux::ITimerHandler*, Linux::TimerInterval> (timers))
			if (timers.count (handler))
				handler->onTimer ();
		for (auto [handler, fd] : std::map<Linux::IEventHandler*, int> (eventHandlers))
		{
			pollfd p {fd, POLLIN, 0};
			if (::poll (&p, 1, 0) > 0 && eventHandlers.count (handler))
				handler->onFDIsSet (fd);
		}
	}

	std::vector<ViewRect> resizes;
	std::map<Linux::ITimerHandler*, Linux::TimerInterval> timers;
	std::map<Linux::IEventHandler*, int> eventHandlers;

	OBJ_METHODS (FakePlugFrame, FObject)
	DEFINE_INTERFACES
		DEF_INTERFACE (IPlugFrame)
		DEF_INTERFACE (Linux::IRunLoop)
	END_DEFINE_INTERFACES (FObject)
	REFCOUNT_METHODS (FObject)
};

class TestEditor : public VSTGUIEditor
{
public:
	using VSTGUIEditor::VSTGUIEditor;

	bool PLUGIN_API open (void* parent, const VSTGUI::PlatformType& type) override
	{
		frame = new VSTGUI::CFrame (VSTGUI::CRect (0, 0, getRect ().getWidth (), getRect ().getHeight ()), this);
		control = new VSTGUI::CControl (VSTGUI::CRect (0, 0, 10, 10), nullptr, 5);
		frame->addView (control);
		++opens;
		return frame->open (parent, type);
	}
	void PLUGIN_API close () override
	{
		++closes;
		if (frame)
			frame->close ();
		frame = nullptr;
	}
	VSTGUI::CControl* control {nullptr};
	int opens {0};
	int closes {0};
};

TEST (VstguiEditorBase, OnlyX11EmbeddingIsSupported)
{
	RecordingController controller;
	ViewRect size (0, 0, 336, 712);
	auto editor = Steinberg::owned (new TestEditor (&controller, &size));
	EXPECT_EQ (editor->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID), kResultTrue);
	EXPECT_EQ (editor->isPlatformTypeSupported (kPlatformTypeHWND), kResultFalse);
	EXPECT_EQ (editor->attached (nullptr, kPlatformTypeHWND), kResultFalse);
	EXPECT_EQ (editor->opens, 0);
	ViewRect current;
	editor->getSize (&current);
	EXPECT_EQ (current.getWidth (), 336);
	FUnknownPtr<IPlugViewContentScaleSupport> scaleSupport (editor->unknownCast ());
	EXPECT_TRUE (scaleSupport);
}

TEST (VstguiEditorBase, ControlEditsReachTheController)
{
	RecordingController controller;
	auto editor = Steinberg::owned (new TestEditor (&controller, nullptr));
	auto* frame = new VSTGUI::CFrame (VSTGUI::CRect (0, 0, 50, 50), editor);
	auto* control = new VSTGUI::CControl (VSTGUI::CRect (0, 0, 10, 10), nullptr, 12);
	frame->addView (control);
	control->beginEdit ();
	editor->performEdit (12, 0.25);
	control->endEdit ();
	frame->close ();
	EXPECT_EQ (controller.edits, (std::vector<std::string> {"begin 12", "perform 12 0.250000", "end 12"}));
}

TEST (VstguiEditorBase, ToolkitTimersRunOnTheHostsLoop)
{
	RecordingController controller;
	auto plugFrame = owned (new FakePlugFrame ());
	int fired = 0;
	auto timer = VSTGUI::owned (new VSTGUI::CVSTGUITimer ([&] (VSTGUI::CVSTGUITimer*) { ++fired; }, 10));
	{
		auto editor = Steinberg::owned (new TestEditor (&controller, nullptr));
		editor->setFrame (plugFrame);
		ASSERT_EQ (plugFrame->timers.size (), 1u) << "the timer started before the loop moved onto it";
		EXPECT_EQ (plugFrame->timers.begin ()->second, 10u);
		plugFrame->turn ();
		EXPECT_EQ (fired, 1);
		editor->setFrame (nullptr);
		EXPECT_TRUE (plugFrame->timers.empty ());
		editor->setFrame (plugFrame);
	}
	EXPECT_TRUE (plugFrame->timers.empty ()) << "a destroyed editor takes its loop away";
}

TEST (VstguiEditorBase, OffersThePlugFramesLoopToTheModulesTimersWhileAttached)
{
	class Counting : public ITimerCallback
	{
	public:
		void onTimer (Timer*) override { ++ticks; }
		int ticks = 0;
	} callback;
	IPtr<Timer> moduleTimer = owned (Timer::create (&callback, 10));
	RecordingController controller;
	auto plugFrame = owned (new FakePlugFrame ());
	{
		auto editor = Steinberg::owned (new TestEditor (&controller, nullptr));
		editor->setFrame (plugFrame);
		plugFrame->turn ();
		EXPECT_EQ (callback.ticks, 1);
		editor->setFrame (nullptr);
		EXPECT_TRUE (plugFrame->timers.empty ());
	}
	moduleTimer->stop ();
}

TEST (VstguiEditorBase, AttachOpensTheFrameInTheHostWindowAndReportsItsSize)
{
	if (!std::getenv ("DISPLAY"))
		GTEST_SKIP () << "no X display";
	xcb_connection_t* connection = xcb_connect (nullptr, nullptr);
	xcb_screen_t* screen = xcb_setup_roots_iterator (xcb_get_setup (connection)).data;
	const xcb_window_t parent = xcb_generate_id (connection);
	xcb_create_window (connection, XCB_COPY_FROM_PARENT, parent, screen->root, 0, 0, 400, 400, 0,
	                   XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
	xcb_map_window (connection, parent);
	xcb_flush (connection);

	RecordingController controller;
	auto plugFrame = owned (new FakePlugFrame ());
	ViewRect size (0, 0, 120, 80);
	auto editor = Steinberg::owned (new TestEditor (&controller, &size));
	editor->setFrame (plugFrame);
	editor->setContentScaleFactor (2.f);
	ASSERT_EQ (editor->attached (reinterpret_cast<void*> (static_cast<uintptr_t> (parent)),
	                             kPlatformTypeX11EmbedWindowID),
	           kResultTrue);
	EXPECT_EQ (editor->opens, 1);
	ASSERT_EQ (plugFrame->resizes.size (), 1u);
	EXPECT_EQ (plugFrame->resizes[0].getWidth (), 240) << "the content scale doubles the window";
	EXPECT_EQ (plugFrame->resizes[0].getHeight (), 160);
	EXPECT_EQ (plugFrame->eventHandlers.size (), 1u) << "the window's connection is served by the host loop";
	EXPECT_GE (plugFrame->timers.size (), 1u);
	for (int i = 0; i < 5; ++i)
		plugFrame->turn ();

	editor->control->beginEdit ();
	editor->control->endEdit ();
	EXPECT_EQ (controller.edits, (std::vector<std::string> {"begin 5", "end 5"}));

	EXPECT_EQ (editor->removed (), kResultTrue);
	EXPECT_EQ (editor->closes, 1);
	EXPECT_TRUE (plugFrame->eventHandlers.empty ());
	editor->setFrame (nullptr);
	xcb_disconnect (connection);
}

} // namespace
} // namespace bw3test
