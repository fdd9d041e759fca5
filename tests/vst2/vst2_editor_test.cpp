// The editor path of the VST 2 adapter: effEditOpen, effEditGetRect, effEditIdle and effEditClose.
// First with stand-in views of our own, to pin down what the adapter does with any IPlugView; then
// with the plug-in's own editor in a real X11 window (needs an X server: xvfb-run).

#include "vst2fixture.h"

#include "support/x11driver.h"

#include "host/module.h"

#include "editor.h"
#include "idlerunloop.h"
#include "paramids.h"

#include "public.sdk/source/common/pluginview.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>
#include <unistd.h>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace bw3;

// What happened to the stand-in views of one test.
struct ViewRecord
{
	int created = 0;
	int destroyed = 0;
	int attached = 0;
	int removed = 0;
	void* parent = nullptr;
	std::string platformType;
	int timerCalls = 0;
	ViewRect lastOnSize;
};

class CountingTimer : public Linux::ITimerHandler
{
public:
	explicit CountingTimer (int& counter)
	: calls (counter)
	{}
	void PLUGIN_API onTimer () override { ++calls; }
	tresult PLUGIN_API queryInterface (const TUID, void** obj) override
	{
		*obj = nullptr;
		return kNoInterface;
	}
	uint32 PLUGIN_API addRef () override { return 1; }
	uint32 PLUGIN_API release () override { return 1; }

private:
	int& calls;
};

// A view as any plug-in may have one: it lives in an X11 window (or refuses to), runs a 10 ms timer
// on the frame's run loop while attached, and may ask for another size.
class StandInView : public CPluginView
{
public:
	StandInView (ViewRecord& views, bool x11)
	: CPluginView (nullptr)
	, record (views)
	, acceptsX11 (x11)
	, timer (views.timerCalls)
	{
		rect = ViewRect (0, 0, 400, 300);
		++record.created;
	}
	~StandInView () override { ++record.destroyed; }

	tresult PLUGIN_API isPlatformTypeSupported (FIDString type) override
	{
		return acceptsX11 && std::string (type) == kPlatformTypeX11EmbedWindowID ? kResultTrue : kResultFalse;
	}
	tresult PLUGIN_API attached (void* parent, FIDString type) override
	{
		++record.attached;
		record.parent = parent;
		record.platformType = type;
		FUnknownPtr<Linux::IRunLoop> loop (plugFrame);
		if (loop)
			loop->registerTimer (&timer, 10);
		return CPluginView::attached (parent, type);
	}
	tresult PLUGIN_API removed () override
	{
		++record.removed;
		FUnknownPtr<Linux::IRunLoop> loop (plugFrame);
		if (loop)
			loop->unregisterTimer (&timer);
		return CPluginView::removed ();
	}
	tresult PLUGIN_API onSize (ViewRect* newSize) override
	{
		record.lastOnSize = *newSize;
		return CPluginView::onSize (newSize);
	}
	tresult askForSize (int32 width, int32 height)
	{
		ViewRect wanted (0, 0, width, height);
		return plugFrame ? plugFrame->resizeView (this, &wanted) : kResultFalse;
	}

private:
	ViewRecord& record;
	bool acceptsX11;
	CountingTimer timer;
};

enum class ViewKind
{
	kNone,
	kX11,
	kNotX11
};

class StandInController : public EditController
{
public:
	StandInController (ViewRecord& views, ViewKind viewKind)
	: record (views)
	, kind (viewKind)
	{}
	IPlugView* PLUGIN_API createView (FIDString name) override
	{
		if (kind == ViewKind::kNone || std::string (name) != ViewType::kEditor)
			return nullptr;
		lastView = new StandInView (record, kind == ViewKind::kX11);
		return lastView;
	}
	StandInView* lastView = nullptr;

private:
	ViewRecord& record;
	ViewKind kind;
};

class Vst2EditorStandIn : public ::testing::Test
{
protected:
	void make (ViewKind kind)
	{
		controller = owned (new StandInController (record, kind));
		editor = std::make_unique<Vst2Editor> (controller, runLoop, [this] (int32 width, int32 height) {
			windowRequests.emplace_back (width, height);
			return hostResizes;
		});
	}
	// Lets the stand-in's 10 ms timer fall due, then idles as a host does.
	void idleAfterTimerPeriod ()
	{
		std::this_thread::sleep_for (std::chrono::milliseconds (12));
		editor->idle ();
	}

	void* const window = reinterpret_cast<void*> (uintptr_t {0x2a00007});
	ViewRecord record;
	std::shared_ptr<Vst2IdleRunLoop> runLoop = Vst2IdleRunLoop::shared ();
	IPtr<StandInController> controller;
	std::unique_ptr<Vst2Editor> editor;
	std::vector<std::pair<int32, int32>> windowRequests;
	bool hostResizes = true;
};

TEST_F (Vst2EditorStandIn, NoViewFromTheControllerFailsCleanly)
{
	make (ViewKind::kNone);
	EXPECT_FALSE (editor->open (window));
	EXPECT_FALSE (editor->isOpen ());
	vst2::ERect* rect = nullptr;
	EXPECT_FALSE (editor->getRect (rect));
	EXPECT_EQ (rect, nullptr);
	editor->idle ();
	editor->close ();
	EXPECT_EQ (record.created, 0);
}

TEST_F (Vst2EditorStandIn, AViewThatCannotLiveInAnX11WindowIsNotOpened)
{
	make (ViewKind::kNotX11);
	EXPECT_FALSE (editor->open (window));
	EXPECT_EQ (record.attached, 0);
	EXPECT_EQ (record.created, record.destroyed);
}

TEST_F (Vst2EditorStandIn, NoParentWindowIsRefused)
{
	make (ViewKind::kX11);
	EXPECT_FALSE (editor->open (nullptr));
	EXPECT_EQ (record.attached, 0);
}

TEST_F (Vst2EditorStandIn, OpenIdleResizeAndClose)
{
	make (ViewKind::kX11);
	const size_t timersBefore = runLoop->loop ().timerCount ();

	// Hosts ask for the size before they make the window: a view is measured and let go.
	vst2::ERect* rect = nullptr;
	ASSERT_TRUE (editor->getRect (rect));
	EXPECT_EQ (rect->right - rect->left, 400);
	EXPECT_EQ (rect->bottom - rect->top, 300);
	EXPECT_EQ (record.created, 1);
	EXPECT_EQ (record.destroyed, 1);

	ASSERT_TRUE (editor->open (window));
	EXPECT_TRUE (editor->isOpen ());
	EXPECT_EQ (record.attached, 1);
	EXPECT_EQ (record.parent, window);
	EXPECT_EQ (record.platformType, kPlatformTypeX11EmbedWindowID);
	EXPECT_EQ (runLoop->loop ().timerCount (), timersBefore + 1) << "the view found a run loop through its frame";

	idleAfterTimerPeriod ();
	idleAfterTimerPeriod ();
	EXPECT_EQ (record.timerCalls, 2) << "one timer call per idle that finds it due";

	EXPECT_EQ (controller->lastView->askForSize (500, 350), kResultTrue);
	ASSERT_EQ (windowRequests.size (), 1u);
	EXPECT_EQ (windowRequests[0], std::make_pair (500, 350));
	EXPECT_EQ (record.lastOnSize.getWidth (), 500);
	ASSERT_TRUE (editor->getRect (rect));
	EXPECT_EQ (rect->right, 500);
	EXPECT_EQ (rect->bottom, 350);

	hostResizes = false;
	EXPECT_EQ (controller->lastView->askForSize (640, 480), kResultFalse);
	ASSERT_TRUE (editor->getRect (rect));
	EXPECT_EQ (rect->right, 500) << "a size the host refused is not taken";

	editor->close ();
	EXPECT_FALSE (editor->isOpen ());
	EXPECT_EQ (record.removed, 1);
	EXPECT_EQ (runLoop->loop ().timerCount (), timersBefore);
	EXPECT_EQ (record.created, record.destroyed) << "the view is released";
	idleAfterTimerPeriod ();
	EXPECT_EQ (record.timerCalls, 2);

	// And again, as hosts open and close editors many times.
	ASSERT_TRUE (editor->open (window));
	EXPECT_EQ (record.attached, 2);
	editor.reset ();
	EXPECT_EQ (record.removed, 2);
	EXPECT_EQ (record.created, record.destroyed);
}

// Tries `step` until it succeeds, for at most ten seconds.
bool within10Seconds (const std::function<bool ()>& step)
{
	const auto deadline = std::chrono::steady_clock::now () + std::chrono::seconds (10);
	while (std::chrono::steady_clock::now () < deadline)
	{
		if (step ())
			return true;
	}
	return false;
}

// A top-level X11 window as a VST 2 host makes one for effEditOpen, with a client of its own
// that reads its pixels and sends real input through the X server.
class HostWindow
{
public:
	HostWindow ()
	{
		if (xcb_connection_has_error (driver.connection))
			return;
		window = xcb_generate_id (driver.connection);
		xcb_create_window (driver.connection, XCB_COPY_FROM_PARENT, window, driver.screen->root, 0, 0, 336, 713, 0,
		                   XCB_WINDOW_CLASS_INPUT_OUTPUT, driver.screen->root_visual, 0, nullptr);
		xcb_map_window (driver.connection, window);
		xcb_flush (driver.connection);
	}
	~HostWindow ()
	{
		if (window)
			xcb_destroy_window (driver.connection, window);
		xcb_flush (driver.connection);
	}

	bool valid () const { return window != 0; }
	void* parent () const { return reinterpret_cast<void*> (uintptr_t {window}); }
	bool hasPluginWindow () { return driver.child (window) != XCB_WINDOW_NONE; }

	// The window's pixels as the X server shows them.
	std::vector<uint8_t> pixels ()
	{
		xcb_get_image_reply_t* image = xcb_get_image_reply (
		    driver.connection,
		    xcb_get_image (driver.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, 336, 713, ~0u), nullptr);
		if (!image)
			return {};
		const uint8_t* data = xcb_get_image_data (image);
		std::vector<uint8_t> result (data, data + xcb_get_image_data_length (image));
		std::free (image);
		return result;
	}

	// A left click at a point of the window.
	void click (int16_t x, int16_t y)
	{
		xcb_translate_coordinates_reply_t* where = xcb_translate_coordinates_reply (
		    driver.connection, xcb_translate_coordinates (driver.connection, window, driver.screen->root, x, y),
		    nullptr);
		ASSERT_NE (where, nullptr);
		driver.fakeMotion (where->dst_x, where->dst_y);
		std::free (where);
		driver.press ();
		driver.release ();
	}

private:
	bw3test::X11Driver driver;
	xcb_window_t window = 0;
};

// The window's pixels once drawing has finished: the same before and after a few idles.
std::vector<uint8_t> settledPictureOf (HostWindow& window, const std::function<void ()>& idle)
{
	std::vector<uint8_t> picture;
	within10Seconds ([&] {
		const std::vector<uint8_t> before = window.pixels ();
		for (int i = 0; i < 5; ++i)
			idle ();
		picture = window.pixels ();
		return !picture.empty () && picture == before;
	});
	return picture;
}

class Vst2PluginEditor : public bw3test::Vst2Test
{
protected:
	void SetUp () override
	{
		if (!std::getenv ("DISPLAY"))
			GTEST_SKIP () << "needs an X server (run under xvfb-run)";
		Vst2Test::SetUp ();
	}

	// One tick of a host's 10 ms editor timer, after a block of `level` (a sine, or silence at 0)
	// when the effect runs.
	void idleOnce (float level = 0.f)
	{
		if (running)
		{
			for (int32_t i = 0; i < kBlock; ++i)
			{
				const float sample = level * std::sin (0.05f * static_cast<float> (phase++));
				buffers.input (0)[i] = sample;
				buffers.input (1)[i] = sample;
			}
			effect->process (buffers.inputPointers (), buffers.outputPointers (), kBlock);
		}
		effect->dispatch (vst2::effEditIdle);
		std::this_thread::sleep_for (std::chrono::milliseconds (10));
	}
	void idleFor (int milliseconds, float level = 0.f)
	{
		for (int elapsed = 0; elapsed < milliseconds; elapsed += 10)
			idleOnce (level);
	}
	// Idles until `done` holds; the generous limit only matters on a loaded machine.
	bool idleUntil (const std::function<bool ()>& done, float level = 0.f)
	{
		return within10Seconds ([&] {
			idleOnce (level);
			return done ();
		});
	}
	std::vector<uint8_t> settledPicture (HostWindow& window)
	{
		return settledPictureOf (window, [this] { idleOnce (); });
	}

	static constexpr int32_t kBlock = 441;
	bool running = false;
	int phase = 0;
	bw3host::AudioBuffers<float> buffers {2, 2, kBlock};
};

TEST_F (Vst2PluginEditor, OpensInTheHostWindowIdlesAndCloses)
{
	EXPECT_TRUE (aeffect ().flags & vst2::effFlagsHasEditor);
	vst2::ERect* rect = nullptr;
	ASSERT_EQ (effect->dispatch (vst2::effEditGetRect, 0, 0, &rect), 1);
	ASSERT_NE (rect, nullptr);
	EXPECT_EQ (rect->right - rect->left, 336);
	EXPECT_EQ (rect->bottom - rect->top, 713);

	HostWindow window;
	ASSERT_TRUE (window.valid ());
	for (int round = 0; round < 2; ++round)
	{
		SCOPED_TRACE (round);
		ASSERT_EQ (effect->dispatch (vst2::effEditOpen, 0, 0, window.parent ()), 1);
		EXPECT_TRUE (window.hasPluginWindow ()) << "the editor's window inside the host's";
		idleFor (100);
		EXPECT_EQ (effect->dispatch (vst2::effEditClose), 1);
		EXPECT_FALSE (window.hasPluginWindow ());
	}
}

TEST_F (Vst2PluginEditor, TheProcessorsDisplayDataReachesTheEditorThroughIdleCalls)
{
	HostWindow window;
	ASSERT_TRUE (window.valid ());
	running = effect->resume (44100, kBlock);
	ASSERT_TRUE (running);
	effect->transport ().setPlaying (true);
	ASSERT_EQ (effect->dispatch (vst2::effEditOpen, 0, 0, window.parent ()), 1);
	const std::vector<uint8_t> silent = settledPicture (window);
	ASSERT_FALSE (silent.empty ());
	idleFor (200);
	EXPECT_EQ (window.pixels (), silent) << "nothing moves while the input is silent";
	// The oscilloscope draws what the processor's timer sent to the controller.
	EXPECT_TRUE (idleUntil ([&] { return window.pixels () != silent; }, 0.8f));
	effect->dispatch (vst2::effEditClose);
}

TEST_F (Vst2PluginEditor, TwoInstancesWithOpenEditorsCloseInAnyOrder)
{
	auto first = createEffect ();
	ASSERT_TRUE (first);
	HostWindow firstWindow;
	HostWindow window;
	ASSERT_TRUE (firstWindow.valid () && window.valid ());
	ASSERT_EQ (first->dispatch (vst2::effEditOpen, 0, 0, firstWindow.parent ()), 1);
	running = effect->resume (44100, kBlock);
	ASSERT_TRUE (running);
	effect->transport ().setPlaying (true);
	ASSERT_EQ (effect->dispatch (vst2::effEditOpen, 0, 0, window.parent ()), 1);
	idleFor (100);

	// The first instance goes away with its editor open; the other one's timers keep running.
	first.reset ();
	EXPECT_FALSE (firstWindow.hasPluginWindow ());
	const std::vector<uint8_t> silent = settledPicture (window);
	EXPECT_TRUE (idleUntil ([&] { return window.pixels () != silent; }, 0.8f));
	effect->dispatch (vst2::effEditClose);
}

// The editor's first picture, with the .so loaded from `path` and nothing else of it loaded.
std::vector<uint8_t> editorPicture (const std::string& path)
{
	std::string error;
	auto module = bw3host::Vst2Module::load (path, error);
	EXPECT_TRUE (module) << error;
	auto effect = module ? bw3host::Vst2Effect::create (module, error) : nullptr;
	if (!effect)
		return {};
	HostWindow window;
	EXPECT_EQ (effect->dispatch (vst2::effEditOpen, 0, 0, window.parent ()), 1);
	std::vector<uint8_t> picture = settledPictureOf (window, [&] {
		effect->dispatch (vst2::effEditIdle);
		std::this_thread::sleep_for (std::chrono::milliseconds (10));
	});
	effect->dispatch (vst2::effEditClose);
	return picture;
}

TEST (Vst2LinkedPlugin, LoadedThroughALinkInAVstFolderItFindsItsArtwork)
{
	if (!std::getenv ("DISPLAY"))
		GTEST_SKIP () << "needs an X server (run under xvfb-run)";
	char folder[] = "/tmp/bw3-vst-XXXXXX";
	ASSERT_NE (mkdtemp (folder), nullptr);
	const std::string link = std::string (folder) + "/Brindlewave3.so";
	ASSERT_EQ (symlink (bw3host::Module::binaryPath (BW3_BUNDLE_PATH).c_str (), link.c_str ()), 0);

	const std::vector<uint8_t> throughLink = editorPicture (link);
	const std::vector<uint8_t> inBundle = editorPicture (BW3_BUNDLE_PATH);
	unlink (link.c_str ());
	rmdir (folder);
	ASSERT_FALSE (inBundle.empty ());
	EXPECT_TRUE (throughLink == inBundle) << "the same bitmaps from the bundle's Resources";
}

TEST_F (Vst2PluginEditor, EditsInTheEditorReachTheHostAsAutomation)
{
	HostWindow window;
	ASSERT_TRUE (window.valid ());
	ASSERT_EQ (effect->dispatch (vst2::effEditOpen, 0, 0, window.parent ()), 1);
	settledPicture (window);
	window.click (43, 111); // slot 1's loop button
	const bw3host::Vst2HostLog& log = effect->log ();
	EXPECT_TRUE (idleUntil ([&] { return !log.endEdits.empty (); }));
	// The loop button is a push button by default: on while held.
	std::vector<float> loopValues;
	for (const auto& automation : log.automation)
	{
		if (automation.index == kLoopOn)
			loopValues.push_back (automation.value);
	}
	EXPECT_EQ (loopValues, (std::vector<float> {1.f, 0.f}));
	EXPECT_EQ (log.beginEdits, std::vector<std::int32_t> {kLoopOn});
	EXPECT_EQ (log.endEdits, std::vector<std::int32_t> {kLoopOn});
	EXPECT_EQ (effect->getParameter (kLoopOn), 0.f);
	effect->dispatch (vst2::effEditClose);
}

TEST_F (Vst2PluginEditor, TheSizeSettingResizesTheHostWindow)
{
	HostWindow window;
	ASSERT_TRUE (window.valid ());
	ASSERT_EQ (effect->dispatch (vst2::effEditOpen, 0, 0, window.parent ()), 1);
	effect->setParameter (kViewSize, 0.25f); // 150 %
	ASSERT_TRUE (idleUntil ([&] { return !effect->log ().windowSizes.empty (); }));
	EXPECT_EQ (effect->log ().windowSizes.back (), std::make_pair (504, 1068));
	vst2::ERect* rect = nullptr;
	ASSERT_EQ (effect->dispatch (vst2::effEditGetRect, 0, 0, &rect), 1);
	EXPECT_EQ (rect->right - rect->left, 504);
	effect->dispatch (vst2::effEditClose);
}

} // namespace
