// Two instances of the built bundle with their editors in real X11 windows, opened and closed in
// every order, as a DAW with several tracks does. Every plug frame has a run loop of its own: the
// processor's timer of each instance keeps firing on its host context's loop or, where the context
// offers none, on the loop of its own open editor, and a closed editor leaves nothing on its loop.

#include "support/openorders.h"

#include "host/editorwindow.h"
#include "host/module.h"
#include "host/plugininstance.h"

#include "processor/messagetypes.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace bw3test {
namespace {

using namespace Steinberg;

struct EditedInstance
{
	std::unique_ptr<bw3host::PluginInstance> plugin;
	IPtr<bw3host::EditorWindow> window;
	// The run loop of every plug frame this instance's editors had, the last one for the open one.
	std::vector<std::unique_ptr<bw3host::RunLoop>> windowLoops;

	// The processor's timer sends the oscilloscope bytes on every tick.
	size_t timerTicks () const
	{
		return plugin->messages ().count (bw3host::Direction::kProcessorToController, bw3::MessageIds::kBinaryMessage,
		                                  bw3::MessageIds::kAudioData);
	}
};

class EditorInstances : public EditorOrderTest
{
protected:
	void SetUp () override
	{
		EditorOrderTest::SetUp ();
		if (IsSkipped ())
			return;
		std::string error;
		module = bw3host::Module::load (BW3_BUNDLE_PATH, error);
		ASSERT_TRUE (module) << error;
		bw3host::InstanceOptions options;
		options.offerRunLoopInContext = GetParam ().contextOffersLoop;
		for (EditedInstance& instance : instances)
		{
			instance.plugin = bw3host::PluginInstance::create (module, hostLoop, error, options);
			ASSERT_TRUE (instance.plugin) << error;
		}
	}
	void TearDown () override
	{
		for (EditedInstance& instance : instances)
		{
			if (instance.window)
				instance.window->close ();
			instance.window = nullptr;
			instance.plugin.reset ();
		}
	}

	void open (int index) override
	{
		EditedInstance& instance = instances[static_cast<size_t> (index)];
		instance.windowLoops.push_back (std::make_unique<bw3host::RunLoop> ());
		instance.window = owned (new bw3host::EditorWindow (*instance.windowLoops.back ()));
		std::string error;
		ASSERT_TRUE (instance.window->open (*instance.plugin->controller (), "Brindlewave3", error)) << error;
		// Opening ran the editor's loop for a while: deliver what it sent before counting.
		hostLoop.pump ();
	}

	void close (int index) override
	{
		EditedInstance& instance = instances[static_cast<size_t> (index)];
		instance.window->close ();
		instance.window = nullptr;
	}

	// One stretch of the host's main loop: the editors' loops first (their ticks travel as messages),
	// then the host's own, which delivers messages; 30 ms each.
	void run ()
	{
		for (EditedInstance& instance : instances)
			for (auto& loop : instance.windowLoops)
				loop->advance (30);
		hostLoop.advance (30);
	}

	void expectEveryTimerOnALiveLoop (const std::string& when) override
	{
		std::array<size_t, 2> ticksBefore {};
		for (size_t i = 0; i < instances.size (); ++i)
			ticksBefore[i] = instances[i].timerTicks ();
		run ();
		for (size_t i = 0; i < instances.size (); ++i)
		{
			SCOPED_TRACE ("instance " + std::to_string (i) + " after " + when);
			const EditedInstance& instance = instances[i];
			const bool hasLoop = GetParam ().contextOffersLoop || instance.window;
			EXPECT_EQ (instance.timerTicks () - ticksBefore[i], hasLoop ? 3u : 0u);
			for (size_t l = 0; l < instance.windowLoops.size (); ++l)
			{
				const bw3host::RunLoop& loop = *instance.windowLoops[l];
				if (instance.window && l + 1 == instance.windowLoops.size ())
				{
					EXPECT_GT (loop.timerCount (), 0u) << "the open editor runs on its own plug frame's loop";
					EXPECT_EQ (loop.eventHandlerCount (), 1u);
					continue;
				}
				EXPECT_EQ (loop.timerCount (), 0u) << "loop of closed editor " << l;
				EXPECT_EQ (loop.eventHandlerCount (), 0u) << "loop of closed editor " << l;
			}
		}
	}

	bw3host::RunLoop hostLoop;
	std::shared_ptr<bw3host::Module> module;
	std::array<EditedInstance, 2> instances;
};

TEST_P (EditorInstances, EveryTimerRunsOnALiveLoopOfItsOwnInstance) { runOrder (); }

INSTANTIATE_TEST_SUITE_P (EveryOrder, EditorInstances, ::testing::ValuesIn (everyEditorOrder ()), editorOrderName);

} // namespace
} // namespace bw3test
