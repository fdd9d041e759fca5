/*
 * Shows a plug-in editor in an X11 window over its own XCB connection and acts as the view's
 * IPlugFrame. open creates the view and a top-level window, plus a child window of the view's size
 * when there is a footer. It then registers for the window manager's close message and attaches
 * the view. close undoes this in reverse and does nothing once everything is gone. size_ holds the
 * view's size, kept by resizeView and applySize; footer painting, click handling and screenshots
 * use it to tell the view area from the footer below. Plug-in events and timers run only while
 * settle or the caller pumps the run loop.
 */
#include "host/editorwindow.h"

#include <cairo-xcb.h>
#include <cairo.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

using namespace Steinberg;

namespace bw3host {

namespace {
xcb_atom_t internAtom (xcb_connection_t* connection, const char* name)
{
	xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply (
	    connection, xcb_intern_atom (connection, 0, static_cast<uint16_t> (std::strlen (name)), name), nullptr);
	// A failed request yields no reply and the atom XCB_ATOM_NONE; freeing a null reply does
	// nothing.
	const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t> (XCB_ATOM_NONE);
	std::free (reply);
	return atom;
}
} // namespace

EditorWindow::EditorWindow (RunLoop& runLoop, int footerHeight)
: runLoop_ (runLoop)
, footerHeight_ (std::max (footerHeight, 0))
{}

EditorWindow::~EditorWindow () { close (); }

bool EditorWindow::open (Vst::IEditController& controller, const std::string& title, std::string& error)
{
	// Already open: the existing view and window stay, and title and error are left untouched.
	if (view_)
		return true;
	connection_ = xcb_connect (nullptr, nullptr);
	if (!connection_ || xcb_connection_has_error (connection_))
	{
		error = "cannot reach the X server (is DISPLAY set?)";
		close ();
		return false;
	}
	IPlugView* view = controller.createView (Vst::ViewType::kEditor);
	if (!view)
	{
		error = "the plug-in has no editor";
		close ();
		return false;
	}
	if (view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue)
	{
		// view_ is not set yet, so close would not release this view; it is released here.
		view->release ();
		error = "the editor does not support X11 windows";
		close ();
		return false;
	}
	view_ = view;
	ViewRect initial (0, 0, 400, 400);
	view_->getSize (&initial);
	size_ = initial;

	xcb_screen_t* screen = xcb_setup_roots_iterator (xcb_get_setup (connection_)).data;
	window_ = xcb_generate_id (connection_);
	const uint32_t footerEvents = footerHeight_ > 0 ? static_cast<uint32_t> (XCB_EVENT_MASK_BUTTON_PRESS) : 0u;
	const uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY | footerEvents};
	xcb_create_window (connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0,
	                   static_cast<uint16_t> (initial.getWidth ()),
	                   static_cast<uint16_t> (initial.getHeight () + footerHeight_), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
	                   screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
	viewWindow_ = window_;
	if (footerHeight_ > 0)
	{
		viewWindow_ = xcb_generate_id (connection_);
		// Only XCB_CW_BACK_PIXEL is given for the child, so just the first entry of values is read
		// and the child selects no events.
		xcb_create_window (connection_, XCB_COPY_FROM_PARENT, viewWindow_, window_, 0, 0,
		                   static_cast<uint16_t> (initial.getWidth ()), static_cast<uint16_t> (initial.getHeight ()), 0,
		                   XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
		xcb_map_window (connection_, viewWindow_);
	}
	setTitle (title);
	const xcb_atom_t protocols = internAtom (connection_, "WM_PROTOCOLS");
	deleteAtom_ = internAtom (connection_, "WM_DELETE_WINDOW");
	// Listing WM_DELETE_WINDOW in WM_PROTOCOLS makes the window manager send a client message on
	// close, which closeRequested watches for, rather than disconnecting the client.
	xcb_change_property (connection_, XCB_PROP_MODE_REPLACE, window_, protocols, XCB_ATOM_ATOM, 32, 1, &deleteAtom_);
	xcb_map_window (connection_, window_);
	// A round trip: the view's own connection asks about this window, which the server must have
	// made by then.
	std::free (xcb_get_input_focus_reply (connection_, xcb_get_input_focus (connection_), nullptr));

	view_->setFrame (this);
	// The view gets the XID of viewWindow_ as its parent: the top level without a footer, the
	// child with one.
	if (view_->attached (reinterpret_cast<void*> (static_cast<uintptr_t> (viewWindow_)),
	                     kPlatformTypeX11EmbedWindowID) != kResultOk)
	{
		error = "the editor did not attach to its window";
		close ();
		return false;
	}
	settle ();
	return true;
}

void EditorWindow::close ()
{
	if (view_)
	{
		// The view is detached and released while its parent window still exists; the window goes
		// afterwards.
		view_->removed ();
		view_->setFrame (nullptr);
		view_->release ();
		view_ = nullptr;
	}
	if (connection_)
	{
		if (window_)
			xcb_destroy_window (connection_, window_);
		xcb_disconnect (connection_);
		connection_ = nullptr;
		window_ = viewWindow_ = 0;
	}
}

void EditorWindow::setTitle (const std::string& title)
{
	if (!connection_ || !window_)
		return;
	xcb_change_property (connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
	                     static_cast<uint32_t> (title.size ()), title.data ());
	xcb_flush (connection_);
}

void EditorWindow::paintFooter (const FooterPainter& paint)
{
	if (!connection_ || !window_ || footerHeight_ <= 0)
		return;
	const xcb_screen_t* screen = xcb_setup_roots_iterator (xcb_get_setup (connection_)).data;
	xcb_visualtype_t* visual = nullptr;
	// cairo_xcb_surface_create needs the xcb_visualtype_t of the window's visual, which must be
	// found among the screen's depths; without it nothing is drawn.
	for (auto depths = xcb_screen_allowed_depths_iterator (screen); depths.rem && !visual; xcb_depth_next (&depths))
		for (auto visuals = xcb_depth_visuals_iterator (depths.data); visuals.rem; xcb_visualtype_next (&visuals))
			if (visuals.data->visual_id == screen->root_visual)
			{
				visual = visuals.data;
				break;
			}
	if (!visual)
		return;
	const int width = size_.getWidth ();
	const int top = size_.getHeight ();
	// The surface covers the whole window; the clip and translation confine drawing to the footer.
	// With a 400 x 300 view and a 24-pixel footer, the clip spans y 300…324 and painter y 0 lands
	// on window y 300.
	cairo_surface_t* surface = cairo_xcb_surface_create (connection_, window_, visual, width, top + footerHeight_);
	cairo_t* context = cairo_create (surface);
	cairo_rectangle (context, 0, top, width, footerHeight_);
	cairo_clip (context);
	cairo_translate (context, 0, top);
	paint (context, width, footerHeight_);
	cairo_destroy (context);
	cairo_surface_flush (surface);
	cairo_surface_destroy (surface);
	xcb_flush (connection_);
}

void EditorWindow::settle (int rounds)
{
	for (int i = 0; i < rounds; ++i)
	{
		if (connection_)
			xcb_flush (connection_);
		runLoop_.pump ();
		// The default 20 rounds sleep about 100 ms in all, giving the view's own connection and
		// the server time to catch up.
		std::this_thread::sleep_for (std::chrono::milliseconds (5));
	}
	if (connection_)
		std::free (xcb_get_input_focus_reply (connection_, xcb_get_input_focus (connection_), nullptr));
	runLoop_.pump ();
}

bool EditorWindow::closeRequested ()
{
	if (!connection_)
		return true;
	while (xcb_generic_event_t* event = xcb_poll_for_event (connection_))
	{
		// Masking with 0x7f clears the bit X sets on events delivered through SendEvent, as
		// window-manager client messages are.
		if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE)
		{
			const auto* message = reinterpret_cast<const xcb_client_message_event_t*> (event);
			if (message->data.data32[0] == deleteAtom_)
				closeRequested_ = true;
		}
		// The view's child window takes its own clicks: what reaches the top level is the footer's.
		if ((event->response_type & 0x7f) == XCB_BUTTON_PRESS && footerClick_)
		{
			const auto* press = reinterpret_cast<const xcb_button_press_event_t*> (event);
			// Only a left button press at or below the view's height counts, e.g. y ≥ 300 for a
			// 300-pixel-high view.
			if (press->detail == XCB_BUTTON_INDEX_1 && press->event_y >= size_.getHeight ())
				footerClick_ (press->event_x);
		}
		std::free (event);
	}
	return closeRequested_ || xcb_connection_has_error (connection_);
}

bool EditorWindow::writeScreenshot (const std::string& path, std::string& error)
{
	if (!connection_ || !window_)
	{
		error = "no editor window";
		return false;
	}
	const auto width = static_cast<uint16_t> (size_.getWidth ());
	const auto height = static_cast<uint16_t> (size_.getHeight () + footerHeight_);
	const xcb_screen_t* screen = xcb_setup_roots_iterator (xcb_get_setup (connection_)).data;
	if (width > screen->width_in_pixels || height > screen->height_in_pixels)
	{
		// The server keeps no pixels of a window beyond its screen.
		error = "the window (" + std::to_string (width) + " x " + std::to_string (height) +
		        ") is larger than the screen (" + std::to_string (screen->width_in_pixels) + " x " +
		        std::to_string (screen->height_in_pixels) + ")";
		return false;
	}
	std::unique_ptr<xcb_get_image_reply_t, decltype (&std::free)> image (
	    xcb_get_image_reply (connection_,
	                         xcb_get_image (connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, 0, 0, width, height, ~0u),
	                         nullptr),
	    &std::free);
	// The copy below reads four bytes per pixel, so a reply shorter than width·height·4 is
	// refused.
	if (!image || xcb_get_image_data_length (image.get ()) < width * height * 4)
	{
		error = "the X server gave no picture of the window";
		return false;
	}
	cairo_surface_t* surface = cairo_image_surface_create (CAIRO_FORMAT_RGB24, width, height);
	const int stride = cairo_image_surface_get_stride (surface);
	cairo_surface_flush (surface);
	unsigned char* pixels = cairo_image_surface_get_data (surface);
	const uint8_t* source = xcb_get_image_data (image.get ());
	// Rows are copied one by one because Cairo's stride may be wider than width·4; the flush
	// before and mark_dirty after bracket the direct access to its pixels.
	for (int row = 0; row < height; ++row)
		std::memcpy (pixels + row * stride, source + row * width * 4, static_cast<size_t> (width) * 4);
	cairo_surface_mark_dirty (surface);
	const bool written = cairo_surface_write_to_png (surface, path.c_str ()) == CAIRO_STATUS_SUCCESS;
	cairo_surface_destroy (surface);
	if (!written)
		error = "cannot write " + path;
	return written;
}

tresult PLUGIN_API EditorWindow::resizeView (IPlugView* view, ViewRect* newSize)
{
	if (!view || view != view_ || !newSize || newSize->getWidth () <= 0 || newSize->getHeight () <= 0)
		return kInvalidArgument;
	// Counted for every request with valid arguments, whatever the view answers below.
	++resizeRequests_;
	ViewRect granted = *newSize;
	// The view may adjust granted to its constraints; if it does not answer kResultTrue, the
	// request is used as it came.
	if (view->checkSizeConstraint (&granted) != kResultTrue)
		granted = *newSize;
	applySize (granted);
	// The window is already resized when onSize runs, so an onSize failure returns kResultFalse
	// without undoing the new size.
	return view->onSize (&granted) == kResultOk ? kResultOk : kResultFalse;
}

void EditorWindow::applySize (const ViewRect& rect)
{
	// size_ is stored even with no window. The top level grows by the footer: with a 24-pixel
	// footer, a 400 x 300 view gives a 400 x 324 window, while the child gets exactly 400 x 300.
	size_ = rect;
	if (!connection_ || !window_)
		return;
	const uint32_t values[] = {static_cast<uint32_t> (rect.getWidth ()), static_cast<uint32_t> (rect.getHeight ())};
	const uint32_t withFooter[] = {values[0], values[1] + static_cast<uint32_t> (footerHeight_)};
	xcb_configure_window (connection_, window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, withFooter);
	if (viewWindow_ != window_)
		xcb_configure_window (connection_, viewWindow_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
	xcb_flush (connection_);
}

tresult PLUGIN_API EditorWindow::queryInterface (const TUID iid, void** obj)
{
	QUERY_INTERFACE (iid, obj, IPlugFrame::iid, IPlugFrame)
	if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
		return runLoop_.queryInterface (iid, obj);
	return FObject::queryInterface (iid, obj);
}

} // namespace bw3host
