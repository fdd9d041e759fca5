// The editor of the built bundle in a host that embeds it by the XEmbed protocol, and is as strict
// about it as the strictest hosts: the parent is watched for new children, the child's
// _XEMBED_INFO is read the moment its CreateNotify arrives (missing, or claiming to be mapped
// already, is fatal), and the embedder then sends EMBEDDED_NOTIFY, WINDOW_ACTIVATE and FOCUS_IN,
// maps the child and sizes it.

#include "support/screenshot.h"
#include "support/x11driver.h"

#include "host/module.h"
#include "host/plugininstance.h"
#include "host/runloop.h"

#include "paramids.h"

#include "base/source/fobject.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace bw3;
using bw3host::ComponentHandler;

// The protocol's numbers, as its text gives them.
constexpr uint32_t kXEmbedMapped = 1u << 0;
constexpr uint32_t kEmbeddedNotify = 0;
constexpr uint32_t kWindowActivate = 1;
constexpr uint32_t kRequestFocus = 3;
constexpr uint32_t kFocusIn = 4;
constexpr uint32_t kFocusOut = 5;
constexpr uint32_t kFocusCurrent = 0;

constexpr int kLoopButtonX = 43; // strip 1's loop button at 100 %
constexpr int kLoopButtonY = 111;

// One editor in its own top-level window, which is the XEmbed embedder of the plug-in's window.
class StrictEmbedder
: public FObject
, public IPlugFrame
{
public:
	StrictEmbedder (bw3host::RunLoop& loop, int16_t x)
	: runLoop (loop)
	, left (x)
	{
		screen = xcb_setup_roots_iterator (xcb_get_setup (driver.connection)).data;
		messageAtom = driver.atom ("_XEMBED");
	}
	~StrictEmbedder () override { close (); }

	// Attaches the controller's editor; every breach of the protocol is a test failure.
	void open (IEditController& controller)
	{
		view = owned (controller.createView (ViewType::kEditor));
		ASSERT_TRUE (view);
		ViewRect rect;
		ASSERT_EQ (view->getSize (&rect), kResultOk);
		size = rect;
		parent = xcb_generate_id (driver.connection);
		const uint32_t events[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
		xcb_create_window (driver.connection, XCB_COPY_FROM_PARENT, parent, screen->root, left, 0,
		                   static_cast<uint16_t> (rect.getWidth ()), static_cast<uint16_t> (rect.getHeight ()), 0,
		                   XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, events);
		xcb_map_window (driver.connection, parent);
		driver.sync ();
		view->setFrame (this);
		ASSERT_EQ (
		    view->attached (reinterpret_cast<void*> (static_cast<uintptr_t> (parent)), kPlatformTypeX11EmbedWindowID),
		    kResultOk);
		// Only the embedder's own connection is served until the child is seen.
		ASSERT_TRUE (waitForCreateNotify ());
		expectStrictInfo ();
		EXPECT_EQ (mapState (), XCB_MAP_STATE_UNMAPPED) << "the embedder maps the window";
		sendToChild (kEmbeddedNotify, 0, parent);
		sendToChild (kWindowActivate);
		sendToChild (kFocusIn, kFocusCurrent);
		xcb_map_window (driver.connection, child);
		resizeChild (rect);
		xcb_flush (driver.connection);
	}

	void close ()
	{
		if (view)
		{
			EXPECT_EQ (view->removed (), kResultOk);
			view->setFrame (nullptr);
			view = nullptr;
		}
		if (parent != XCB_WINDOW_NONE)
			xcb_destroy_window (driver.connection, parent);
		parent = child = XCB_WINDOW_NONE;
		driver.sync ();
	}

	// The host's side of a resize: its window, then the plug-in's window, then the view.
	void resizeFromHost (ViewRect rect)
	{
		applySize (rect);
		EXPECT_EQ (view->onSize (&rect), kResultOk);
	}

	// What the embedder saw: XEmbed messages sent to it, and the child's last info flags.
	void serve ()
	{
		while (xcb_generic_event_t* event = xcb_poll_for_event (driver.connection))
		{
			if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE)
			{
				const auto* message = reinterpret_cast<const xcb_client_message_event_t*> (event);
				if (message->type == messageAtom && message->window == parent)
					received.push_back (message->data.data32[1]);
			}
			std::free (event);
		}
	}

	// The parent as the X server shows it.
	bw3test::Screenshot screenshot ()
	{
		return bw3test::Screenshot (driver.connection, parent, 0, 0, size.getWidth (), size.getHeight ());
	}
	size_t colourCount () { return screenshot ().colourCount (); }

	// A real click through the X server at a point of the plug-in's window.
	void click (int x, int y)
	{
		driver.fakeMotion (static_cast<int16_t> (left + x), static_cast<int16_t> (y));
		driver.press ();
		driver.release ();
	}

	void sendToChild (uint32_t opcode, uint32_t detail = 0, uint32_t data1 = 0)
	{
		driver.sendXEmbed (child, opcode, detail, data1);
	}

	uint8_t mapState ()
	{
		auto reply = xcb_get_window_attributes_reply (driver.connection,
		                                              xcb_get_window_attributes (driver.connection, child), nullptr);
		const uint8_t state = reply ? reply->map_state : uint8_t (XCB_MAP_STATE_UNMAPPED);
		std::free (reply);
		return state;
	}

	uint32_t infoFlags ()
	{
		auto reply = xcb_get_property_reply (
		    driver.connection, xcb_get_property (driver.connection, 0, child, infoAtom, infoAtom, 0, 2), nullptr);
		uint32_t flags = 0;
		if (reply && reply->format == 32 && xcb_get_property_value_length (reply) >= 8)
			flags = static_cast<const uint32_t*> (xcb_get_property_value (reply))[1];
		std::free (reply);
		return flags;
	}

	std::pair<int, int> childSize () { return driver.size (child); }

	// IPlugFrame: the plug-in's side of a resize.
	tresult PLUGIN_API resizeView (IPlugView* requester, ViewRect* newSize) override
	{
		if (requester != view.get () || !newSize)
			return kInvalidArgument;
		applySize (*newSize);
		return view->onSize (newSize);
	}

	tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
	{
		QUERY_INTERFACE (iid, obj, IPlugFrame::iid, IPlugFrame)
		if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
			return runLoop.queryInterface (iid, obj);
		return FObject::queryInterface (iid, obj);
	}
	REFCOUNT_METHODS (FObject)

	bw3test::X11Driver driver;
	std::vector<uint32_t> received;

private:
	bool waitForCreateNotify ()
	{
		const auto deadline = std::chrono::steady_clock::now () + std::chrono::seconds (5);
		while (std::chrono::steady_clock::now () < deadline)
		{
			while (xcb_generic_event_t* event = xcb_poll_for_event (driver.connection))
			{
				const bool created = (event->response_type & 0x7F) == XCB_CREATE_NOTIFY;
				if (created)
					child = reinterpret_cast<const xcb_create_notify_event_t*> (event)->window;
				std::free (event);
				if (created)
					return true;
			}
			std::this_thread::sleep_for (std::chrono::milliseconds (1));
		}
		return false;
	}

	void expectStrictInfo ()
	{
		// Looked up only if it exists, as the strictest host does: the client must have made it.
		const char* name = "_XEMBED_INFO";
		auto atomReply = xcb_intern_atom_reply (
		    driver.connection, xcb_intern_atom (driver.connection, 1, static_cast<uint16_t> (std::strlen (name)), name),
		    nullptr);
		ASSERT_NE (atomReply, nullptr);
		infoAtom = atomReply->atom;
		std::free (atomReply);
		ASSERT_NE (infoAtom, XCB_ATOM_NONE) << "XGetWindowProperty for _XEMBED_INFO failed";
		auto reply = xcb_get_property_reply (
		    driver.connection, xcb_get_property (driver.connection, 0, child, infoAtom, infoAtom, 0, 2), nullptr);
		ASSERT_NE (reply, nullptr);
		const std::unique_ptr<xcb_get_property_reply_t, decltype (&std::free)> info (reply, &std::free);
		ASSERT_EQ (info->type, infoAtom) << "XGetWindowProperty for _XEMBED_INFO failed";
		ASSERT_EQ (info->format, 32);
		ASSERT_EQ (xcb_get_property_value_length (reply), 8);
		const auto* values = static_cast<const uint32_t*> (xcb_get_property_value (reply));
		EXPECT_EQ (values[0], 0u) << "protocol version";
		EXPECT_EQ (values[1] & kXEmbedMapped, 0u) << "the window claims to be mapped before the embedder maps it";
	}

	void applySize (const ViewRect& rect)
	{
		size = rect;
		const uint32_t values[] = {static_cast<uint32_t> (rect.getWidth ()), static_cast<uint32_t> (rect.getHeight ())};
		xcb_configure_window (driver.connection, parent, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
		resizeChild (rect);
	}

	void resizeChild (const ViewRect& rect)
	{
		const uint32_t values[] = {static_cast<uint32_t> (rect.getWidth ()), static_cast<uint32_t> (rect.getHeight ())};
		xcb_configure_window (driver.connection, child, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
		xcb_flush (driver.connection);
	}

	bw3host::RunLoop& runLoop;
	const int16_t left;
	xcb_screen_t* screen {nullptr};
	xcb_atom_t infoAtom {XCB_ATOM_NONE};
	xcb_atom_t messageAtom {XCB_ATOM_NONE};
	xcb_window_t parent {XCB_WINDOW_NONE};
	xcb_window_t child {XCB_WINDOW_NONE};
	ViewRect size;
	IPtr<IPlugView> view;
};

struct Instance
{
	Instance (const std::shared_ptr<bw3host::Module>& module, bw3host::RunLoop& runLoop, int16_t left)
	{
		std::string error;
		plugin = bw3host::PluginInstance::create (module, runLoop, error);
		EXPECT_TRUE (plugin) << error;
		embedder = owned (new StrictEmbedder (runLoop, left));
	}
	~Instance () { embedder->close (); }
	Instance (const Instance&) = delete;
	Instance& operator= (const Instance&) = delete;

	// Calls of the loop button's parameter since the last clear.
	size_t loopEdits () const
	{
		size_t count = 0;
		for (const auto& call : plugin->componentHandler ().calls ())
			count += call.id == kLoopOn && call.kind == ComponentHandler::CallKind::kPerformEdit;
		return count;
	}

	std::unique_ptr<bw3host::PluginInstance> plugin;
	IPtr<StrictEmbedder> embedder;
};

class XEmbedEmbedderTest : public ::testing::Test
{
protected:
	void SetUp () override
	{
		if (!std::getenv ("DISPLAY"))
			GTEST_SKIP () << "no X display";
		std::string error;
		module = bw3host::Module::load (BW3_BUNDLE_PATH, error);
		ASSERT_TRUE (module) << error;
	}

	// Serves the run loop, the X server and the embedders until the condition holds; the generous
	// limit only matters on a loaded machine.
	bool pumpUntil (const std::function<bool ()>& done)
	{
		const auto deadline = std::chrono::steady_clock::now () + std::chrono::seconds (10);
		while (std::chrono::steady_clock::now () < deadline)
		{
			runLoop.advance (10);
			for (auto& instance : instances)
				instance->embedder->serve ();
			if (done ())
				return true;
			std::this_thread::sleep_for (std::chrono::milliseconds (2));
		}
		return false;
	}

	void settle ()
	{
		for (int i = 0; i < 20; ++i)
		{
			runLoop.advance (10);
			std::this_thread::sleep_for (std::chrono::milliseconds (2));
		}
	}

	Instance& add (int16_t left)
	{
		instances.push_back (std::make_unique<Instance> (module, runLoop, left));
		return *instances.back ();
	}

	// The window shows the editor (its pictures have far more than 64 colours; an empty or
	// unmapped window has one) and a click on the loop button edits the loop parameter.
	void expectShownAndClickable (Instance& instance, const std::string& when)
	{
		SCOPED_TRACE (when);
		StrictEmbedder& embedder = *instance.embedder;
		EXPECT_TRUE (pumpUntil ([&] { return embedder.colourCount () >= 64; }))
		    << embedder.colourCount () << " colours";
		EXPECT_EQ (embedder.mapState (), XCB_MAP_STATE_VIEWABLE);
		instance.plugin->componentHandler ().clear ();
		embedder.click (kLoopButtonX, kLoopButtonY);
		EXPECT_TRUE (pumpUntil ([&] { return instance.loopEdits () > 0; })) << "the click reached no loop button";
	}

	bw3host::RunLoop runLoop;
	std::shared_ptr<bw3host::Module> module;
	std::vector<std::unique_ptr<Instance>> instances;
};

TEST_F (XEmbedEmbedderTest, TheWindowShowsTakesClicksAndAsksForTheFocusItLost)
{
	Instance& instance = add (0);
	ASSERT_NO_FATAL_FAILURE (instance.embedder->open (*instance.plugin->controller ()));
	expectShownAndClickable (instance, "embedded");
	EXPECT_EQ (instance.embedder->infoFlags () & kXEmbedMapped, kXEmbedMapped)
	    << "once embedded the window asks to stay mapped";

	// Focused by the embedder, a click asks for nothing; after FOCUS_OUT a turn of the wheel still
	// asks for nothing, a click asks for the focus back.
	EXPECT_TRUE (instance.embedder->received.empty ());
	instance.embedder->sendToChild (kFocusOut);
	settle ();
	instance.embedder->driver.fakeButton (XCB_BUTTON_PRESS, 4);
	instance.embedder->driver.fakeButton (XCB_BUTTON_RELEASE, 4);
	settle ();
	instance.embedder->serve ();
	EXPECT_TRUE (instance.embedder->received.empty ());
	instance.embedder->click (kLoopButtonX, kLoopButtonY);
	EXPECT_TRUE (pumpUntil ([&] { return !instance.embedder->received.empty (); }));
	EXPECT_EQ (instance.embedder->received, std::vector<uint32_t> {kRequestFocus});
}

TEST_F (XEmbedEmbedderTest, ResizesFromEitherSideKeepTheWindowDrawn)
{
	Instance& instance = add (0);
	ASSERT_NO_FATAL_FAILURE (instance.embedder->open (*instance.plugin->controller ()));
	expectShownAndClickable (instance, "embedded");

	// The plug-in asks for 150 % through its size parameter; the embedder follows.
	instance.plugin->controller ()->setParamNormalized (kViewSize, 1.0 / 3.0);
	EXPECT_TRUE (pumpUntil ([&] { return instance.embedder->childSize () == std::make_pair (504, 1068); }));
	EXPECT_TRUE (pumpUntil ([&] { return instance.embedder->colourCount () >= 64; }));

	// The host sizes its window back to 100 %.
	instance.embedder->resizeFromHost (ViewRect (0, 0, 336, 712));
	EXPECT_TRUE (pumpUntil ([&] { return instance.embedder->childSize () == std::make_pair (336, 712); }));
	expectShownAndClickable (instance, "after the resizes");
}

TEST_F (XEmbedEmbedderTest, TwoInstancesSideBySideCloseAndReopenTwice)
{
	std::array<Instance*, 2> pair {&add (0), &add (400)};
	for (int round = 0; round < 3; ++round)
	{
		for (Instance* instance : pair)
			ASSERT_NO_FATAL_FAILURE (instance->embedder->open (*instance->plugin->controller ()));
		for (size_t i = 0; i < pair.size (); ++i)
			expectShownAndClickable (*pair[i], "round " + std::to_string (round) + ", instance " + std::to_string (i));
		if (round == 0)
		{
			// Both windows side by side, for people to look at.
			std::filesystem::create_directories (BW3_TEST_OUTPUT_DIR);
			bw3test::X11Driver screen;
			EXPECT_TRUE (bw3test::Screenshot (screen.connection, screen.screen->root, 0, 0, 736, 713)
			                 .writePng (std::string (BW3_TEST_OUTPUT_DIR) + "/xembed_two_instances.png"));
		}
		for (Instance* instance : pair)
			instance->embedder->close ();
	}
}

} // namespace
