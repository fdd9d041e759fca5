// Several plug-in instances, each with or without an open editor, opened and closed in every order
// in real X windows: every processor's timer keeps firing on a live run loop of its own instance,
// every view's timer on its own plug frame's loop, and nothing calls into a view that has closed.

#include "editorfixture.h"
#include "support/openorders.h"

#include "audioeffect.h"
#include "timer.h"

#include "host/hostcontext.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace bw3test {
namespace {

using namespace Steinberg;

// Counts the ticks of a 10 ms Timer created on whatever loop getRunLoop gives it, and stops that
// timer in its destructor before its reference is dropped.
class TimedProcessor
: public Vst::AudioEffect
, public ITimerCallback
{
public:
	TimedProcessor ()
	: timer (owned (Timer::create (this, 10, getRunLoop ())))
	{}
	~TimedProcessor () override { timer->stop (); }
	void onTimer (Timer*) override { ++ticks; }
	int ticks {0};

private:
	IPtr<Timer> timer;
};

struct Instance
{
	// Both halves are initialised with the same host context and then connected to each other; the
	// destructor undoes this in reverse order, terminating the processor last.
	explicit Instance (FUnknown* context)
	{
		processor->initialize (context);
		controller->initialize (context);
		processor->connect (controller);
		controller->connect (processor);
	}
	~Instance ()
	{
		controller->disconnect (processor);
		processor->disconnect (controller);
		controller->terminate ();
		processor->terminate ();
	}
	Instance (const Instance&) = delete;
	Instance& operator= (const Instance&) = delete;

	IPtr<TimedProcessor> processor = owned (new TimedProcessor ());
	IPtr<Vst::EditController> controller = owned (new Vst::EditController ());
	// The open editor, and every plug frame this instance's editors had.
	IPtr<TestEditor> editor;
	// Plug frames are kept after their editors close, so calls the plug-in makes into a closed
	// frame can still be counted.
	std::vector<IPtr<TestPlugFrame>> plugFrames;
};

class TwoInstances : public EditorOrderTest
{
protected:
	// The base setup may skip the test. Otherwise two 200 by 100 windows are created and mapped,
	// and the driver syncs so they exist before any editor attaches to them.
	void SetUp () override
	{
		EditorOrderTest::SetUp ();
		if (IsSkipped ())
			return;
		connection = driver->connection;
		ASSERT_FALSE (xcb_connection_has_error (connection));
		xcb_screen_t* screen = xcb_setup_roots_iterator (xcb_get_setup (connection)).data;
		for (xcb_window_t& parent : parents)
		{
			parent = xcb_generate_id (connection);
			xcb_create_window (connection, XCB_COPY_FROM_PARENT, parent, screen->root, 0, 0, 200, 100, 0,
			                   XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
			xcb_map_window (connection, parent);
		}
		driver->sync ();
		for (auto& instance : instances)
			instance = std::make_unique<Instance> (&context);
	}
	void TearDown () override
	{
		for (auto& instance : instances)
			instance.reset ();
		driver.reset ();
	}

	// Each open gets a fresh plug frame with its own loop, appended last, so the last plug frame
	// of an instance with an editor is the live one.
	void open (int index) override
	{
		Instance& instance = *instances[index];
		auto plugFrame = Steinberg::owned (new TestPlugFrame ());
		Steinberg::ViewRect size (0, 0, 120, 80);
		instance.editor = Steinberg::owned (new TestEditor (instance.controller, &size));
		instance.editor->setFrame (plugFrame);
		ASSERT_EQ (instance.editor->attached (reinterpret_cast<void*> (static_cast<uintptr_t> (parents[index])),
		                                      kPlatformTypeX11EmbedWindowID),
		           kResultTrue);
		instance.plugFrames.push_back (plugFrame);
	}

	// After removal and the fault check, the editor is dropped and only then is its plug frame
	// marked closed, so any later call into it counts in callsAfterClose.
	void close (int index) override
	{
		Instance& instance = *instances[index];
		ASSERT_EQ (instance.editor->removed (), kResultTrue);
		instance.editor->setFrame (nullptr);
		EXPECT_EQ (instance.editor->viewTicks.faults, 0);
		instance.editor = nullptr;
		instance.plugFrames.back ()->close ();
	}

	// One stretch of the host's main loop: its own loop and the loop of every plug frame it made,
	// open or closed, each 30 ms on.
	void run ()
	{
		hostLoop.advance (30);
		for (auto& instance : instances)
			for (auto& plugFrame : instance->plugFrames)
				plugFrame->loop.advance (30);
	}

	// Takes a snapshot of the tick counts, runs 30 ms, and expects 3 new ticks from each 10 ms
	// timer that has a live loop. A processor has one when the context offers a loop or its
	// instance has an open editor; with neither, it must gain 0 ticks.
	void expectEveryTimerOnALiveLoop (const std::string& when) override
	{
		std::array<int, 2> processorTicks {};
		std::array<int, 2> viewTicks {};
		for (size_t i = 0; i < instances.size (); ++i)
		{
			processorTicks[i] = instances[i]->processor->ticks;
			if (instances[i]->editor)
				viewTicks[i] = instances[i]->editor->viewTicks.ticks;
		}
		run ();
		for (size_t i = 0; i < instances.size (); ++i)
		{
			SCOPED_TRACE ("instance " + std::to_string (i) + " after " + when);
			Instance& instance = *instances[i];
			const bool hasLoop = GetParam ().contextOffersLoop || instance.editor;
			EXPECT_EQ (instance.processor->ticks - processorTicks[i], hasLoop ? 3 : 0);
			if (instance.editor)
			{
				EXPECT_EQ (instance.editor->viewTicks.ticks - viewTicks[i], 3);
				EXPECT_EQ (instance.editor->viewTicks.faults, 0);
			}
			for (size_t f = 0; f < instance.plugFrames.size (); ++f)
			{
				// Every plug frame except the open editor's current one must have no timers or
				// event handlers left, and must have had no calls after being closed.
				const bool live = instance.editor && f + 1 == instance.plugFrames.size ();
				if (live)
					continue;
				EXPECT_EQ (instance.plugFrames[f]->callsAfterClose, 0) << "plug frame " << f;
				EXPECT_EQ (instance.plugFrames[f]->loop.timerCount (), 0u) << "plug frame " << f;
				EXPECT_EQ (instance.plugFrames[f]->loop.eventHandlerCount (), 0u) << "plug frame " << f;
			}
		}
	}

	bw3host::RunLoop hostLoop;
	// The parameter decides whether the host context offers processors a run loop of its own.
	bw3host::HostContext context {hostLoop, "two instances", GetParam ().contextOffersLoop};
	std::array<std::unique_ptr<Instance>, 2> instances;
	xcb_connection_t* connection {nullptr};
	std::array<xcb_window_t, 2> parents {};
};

TEST_P (TwoInstances, EveryTimerRunsOnALiveLoopOfItsOwn) { runOrder (); }

INSTANTIATE_TEST_SUITE_P (EveryOrder, TwoInstances, ::testing::ValuesIn (everyEditorOrder ()), editorOrderName);

} // namespace
} // namespace bw3test
