// The editor of the built bundle in a real X11 window, as a DAW shows it: attached to a host window,
// clicked and dragged through the X server, given a preset file by XDND, resized by the host.

#include "support/x11driver.h"

#include "host/editorwindow.h"
#include "host/module.h"
#include "host/plugininstance.h"
#include "host/preset.h"

#include "paramids.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace bw3;
using bw3host::ComponentHandler;
using bw3host::Direction;

constexpr int kTabTop = 560; // the tab area's top in the window at 100 %

class EditorWindowTest : public ::testing::Test
{
protected:
	void SetUp () override
	{
		if (!std::getenv ("DISPLAY"))
			GTEST_SKIP () << "no X display";
		std::string error;
		module = bw3host::Module::load (BW3_BUNDLE_PATH, error);
		ASSERT_TRUE (module) << error;
		instance = bw3host::PluginInstance::create (module, runLoop, error);
		ASSERT_TRUE (instance) << error;
		ASSERT_EQ (instance->setBusArrangements (SpeakerArr::kStereo, SpeakerArr::kStereo), kResultOk);
		ASSERT_EQ (instance->start ({}), kResultOk);
		window = owned (new bw3host::EditorWindow (runLoop));
		ASSERT_TRUE (window->open (*instance->controller (), "Brindlewave3 test", error)) << error;
		ASSERT_TRUE (pumpUntil ([&] { return pluginWindow () != XCB_WINDOW_NONE; }));
	}
	void TearDown () override
	{
		if (window)
			window->close ();
	}

	xcb_window_t pluginWindow () { return driver.child (window->windowId ()); }

	// Serves the run loop, the X server and the driver until the condition holds; the generous
	// limit only matters on a loaded machine.
	bool pumpUntil (const std::function<bool ()>& done, const std::string& uriList = {})
	{
		const auto deadline = std::chrono::steady_clock::now () + std::chrono::seconds (10);
		while (std::chrono::steady_clock::now () < deadline)
		{
			driver.handleEvents (uriList);
			runLoop.advance (10);
			if (done ())
				return true;
			std::this_thread::sleep_for (std::chrono::milliseconds (2));
		}
		return false;
	}
	void settle ()
	{
		pumpUntil ([] { return false; }, {});
	}
	void settleBriefly ()
	{
		for (int i = 0; i < 30; ++i)
		{
			runLoop.advance (10);
			std::this_thread::sleep_for (std::chrono::milliseconds (2));
		}
	}

	// A click through the X server at window coordinates (the window sits at the root's origin).
	void click (int x, int y)
	{
		driver.fakeMotion (static_cast<int16_t> (x), static_cast<int16_t> (y));
		driver.press ();
		driver.release ();
		settleBriefly ();
	}

	std::vector<ComponentHandler::Call> callsOf (ParamID id) const
	{
		std::vector<ComponentHandler::Call> calls;
		for (const auto& call : instance->componentHandler ().calls ())
			if (call.id == id && call.kind != ComponentHandler::CallKind::kRestartComponent)
				calls.push_back (call);
		return calls;
	}

	bw3test::X11Driver driver;
	bw3host::RunLoop runLoop;
	std::shared_ptr<bw3host::Module> module;
	std::unique_ptr<bw3host::PluginInstance> instance;
	IPtr<bw3host::EditorWindow> window;
};

TEST_F (EditorWindowTest, ClicksAndDragsReachTheRightControls)
{
	EXPECT_EQ (driver.size (pluginWindow ()), std::make_pair (336, 712));
	instance->componentHandler ().clear ();

	// Strip 1's loop button: one gesture, pressed then released.
	click (43, 111);
	const auto loopCalls = callsOf (kLoopOn);
	ASSERT_GE (loopCalls.size (), 3u);
	EXPECT_EQ (loopCalls.front ().kind, ComponentHandler::CallKind::kBeginEdit);
	EXPECT_EQ (loopCalls.back ().kind, ComponentHandler::CallKind::kEndEdit);
	for (size_t i = 1; i + 1 < loopCalls.size (); ++i)
		EXPECT_EQ (loopCalls[i].kind, ComponentHandler::CallKind::kPerformEdit);
	EXPECT_EQ (loopCalls[1].value, 1.0);

	// A new instance shows the oscilloscope; the sequencer tab, then the oscilloscope tab again.
	click (170, kTabTop + 134);
	EXPECT_EQ (instance->controller ()->getParamNormalized (kTabSelect), 0.0);
	click (225, kTabTop + 134);
	EXPECT_EQ (instance->controller ()->getParamNormalized (kTabSelect), 1.0);
	const auto tabCalls = callsOf (kTabSelect);
	ASSERT_FALSE (tabCalls.empty ());
	EXPECT_EQ (tabCalls.back ().kind, ComponentHandler::CallKind::kEndEdit);

	// Back to the sequencer: dragging step slider 5 edits step index 4 and id 39.
	click (170, kTabTop + 134);
	instance->messages ().clear ();
	instance->componentHandler ().clear ();
	const int sliderX = 4 * 21 + 10;
	driver.fakeMotion (sliderX, kTabTop + 60);
	driver.press ();
	settleBriefly ();
	driver.fakeMotion (sliderX, kTabTop + 20);
	settleBriefly ();
	driver.release ();
	settleBriefly ();
	const auto* stepMessage =
	    instance->messages ().last (Direction::kControllerToProcessor, "SetStepValue", "StepValue");
	ASSERT_NE (stepMessage, nullptr);
	const bw3host::Bytes* payload = stepMessage->binary ("StepValue");
	ASSERT_NE (payload, nullptr);
	ASSERT_EQ (payload->size (), 24u);
	int32 step = 0;
	double value = 0;
	std::memcpy (&step, payload->data () + 12, sizeof (step));
	std::memcpy (&value, payload->data () + 16, sizeof (value));
	EXPECT_EQ (step, 4);
	EXPECT_GT (value, 0.6);
	EXPECT_FALSE (callsOf (kSeqStep).empty ());
	for (const auto& call : callsOf (kSeqStep + 4))
		EXPECT_NE (call.kind, ComponentHandler::CallKind::kPerformEdit) << "only id 39 is edited";

	std::filesystem::create_directories (BW3_TEST_OUTPUT_DIR);
	std::string error;
	EXPECT_TRUE (window->writeScreenshot (std::string (BW3_TEST_OUTPUT_DIR) + "/editor_window.png", error)) << error;
}

TEST_F (EditorWindowTest, KnobsTurnLinearlyWhateverKnobModeTheHostAsks)
{
	FUnknownPtr<IEditController2> controller2 (instance->controller ());
	ASSERT_TRUE (controller2);
	for (KnobMode mode : {kLinearMode, kRelativCircularMode, kCircularMode})
		EXPECT_EQ (controller2->setKnobMode (mode), kResultOk);

	// Strip 1's effect knob (centre 211, 58) dragged straight up by 30 pixels from below its
	// centre: a circular knob would jump to the angle of the press, a linear one moves by the
	// distance, 100 steps per 128 pixels.
	const double before = instance->controller ()->getParamNormalized (kLoopFxParam);
	instance->componentHandler ().clear ();
	driver.fakeMotion (211, 75);
	driver.press ();
	settleBriefly ();
	for (int16_t y = 70; y >= 45; y -= 5)
	{
		driver.fakeMotion (211, y);
		settleBriefly ();
	}
	driver.release ();
	settleBriefly ();
	const auto calls = callsOf (kLoopFxParam);
	ASSERT_GE (calls.size (), 3u);
	EXPECT_EQ (calls.front ().kind, ComponentHandler::CallKind::kBeginEdit);
	EXPECT_EQ (calls[1].kind, ComponentHandler::CallKind::kPerformEdit);
	EXPECT_NEAR (calls[1].value, before + 5 * 100. / 128. / 100., 1e-3) << "the first move, not the press, changes it";
	EXPECT_NEAR (instance->controller ()->getParamNormalized (kLoopFxParam), before + 30 * 100. / 128. / 100., 1e-3);
}

TEST_F (EditorWindowTest, ADroppedPresetLoadsIntoControllerAndProcessor)
{
	// A preset from another instance whose slot 2 is Phaser with its dry/wet at 0.25.
	bw3host::RunLoop otherLoop;
	std::string error;
	auto other = bw3host::PluginInstance::create (module, otherLoop, error);
	ASSERT_TRUE (other) << error;
	bw3host::Bytes state;
	other->controller ()->setParamNormalized (kLoopFxType + 1, 0.8);
	other->componentHandler ().performEdit (kLoopFxType + 1, 0.8);
	other->controller ()->setParamNormalized (kLoopDryWet + 1, 0.25);
	other->componentHandler ().performEdit (kLoopDryWet + 1, 0.25);
	ASSERT_EQ (other->setBusArrangements (SpeakerArr::kStereo, SpeakerArr::kStereo), kResultOk);
	ASSERT_EQ (other->start ({}), kResultOk);
	bw3host::AudioBuffers<float> buffers (2, 2, 64);
	ASSERT_EQ (other->process (buffers, 64), kResultOk);
	const std::string path = std::string (BW3_TEST_OUTPUT_DIR) + "/dropped preset.vstpreset";
	std::filesystem::create_directories (BW3_TEST_OUTPUT_DIR);
	ASSERT_TRUE (bw3host::savePreset (*other, path, error)) << error;
	ASSERT_TRUE (other->getProcessorState (state));

	const std::string uriList = "file://" + std::string (BW3_TEST_OUTPUT_DIR) + "/dropped%20preset.vstpreset\r\n";
	driver.beginDrop (pluginWindow (), 150, 300);
	ASSERT_TRUE (pumpUntil ([&] { return driver.statusAccepted; }, uriList));
	driver.drop (pluginWindow ());
	ASSERT_TRUE (pumpUntil ([&] { return driver.finished; }, uriList));

	EXPECT_NEAR (instance->controller ()->getParamNormalized (kLoopDryWet + 1), 0.25, 1e-6);
	EXPECT_NEAR (instance->controller ()->getParamNormalized (kLoopFxType + 1), 0.8, 1e-6);
	ASSERT_EQ (instance->messages ().count (Direction::kControllerToProcessor, "LoadPreset", "LoadPreset"), 1u);
	// The processor takes it over at its next block.
	ASSERT_EQ (instance->process (buffers, 64), kResultOk);
	bw3host::Bytes restored;
	ASSERT_TRUE (instance->getProcessorState (restored));
	EXPECT_EQ (restored, state);
}

TEST_F (EditorWindowTest, TheWindowFollowsTheSizeAndNeverDrawsOutsideItsRectangle)
{
	IPlugView* view = window->view ();
	EXPECT_EQ (view->canResize (), kResultFalse);

	// The size setting, changed by the host: the view asks for 150 % and draws exactly that.
	instance->controller ()->setParamNormalized (kViewSize, 1.0 / 3.0);
	ASSERT_TRUE (pumpUntil ([&] { return driver.size (pluginWindow ()) == std::make_pair (504, 1068); }));
	EXPECT_EQ (window->size ().getWidth (), 504);
	EXPECT_EQ (window->size ().getHeight (), 1068);

	// Rectangles a host may propose: the view keeps the layout's proportions inside them.
	struct Proposal
	{
		int32 width;
		int32 height;
	};
	for (const Proposal proposal :
	     {Proposal {400, 500}, Proposal {1000, 900}, Proposal {300, 2000}, Proposal {672, 1424}})
	{
		ViewRect rect (0, 0, proposal.width, proposal.height);
		ASSERT_EQ (view->checkSizeConstraint (&rect), kResultTrue);
		EXPECT_NEAR (rect.getHeight () * 336.0 / rect.getWidth (), 712.0, 2.0) << proposal.width;
		ViewRect offered (0, 0, proposal.width, proposal.height);
		view->onSize (&offered);
		settleBriefly ();
		const auto drawn = driver.size (pluginWindow ());
		EXPECT_LE (drawn.first, proposal.width) << proposal.width << " x " << proposal.height;
		EXPECT_LE (drawn.second, proposal.height) << proposal.width << " x " << proposal.height;
	}
}

} // namespace
