/*
 * Provides the X11 platform frame for a CFrame: Frame::create opens a private XCB connection and
 * Window::create builds a child of the host window with the parent's visual, then registers the
 * connection's descriptor and a 16 ms timer with the run loop. Polled X events are translated into
 * the frame's platform calls for mouse, wheel, keys and XDND drops, with XEmbed messages offered
 * to the XEmbed client first. Invalidated areas gather in one dirty rectangle that redraw paints
 * into an ARGB back buffer and copies to the window surface. Each run-loop callback holds a Guard,
 * so a handler that closes or releases the frame cannot destroy the window or frame mid-call.
 */
#include "x11frame.h"
#include "x11keys.h"

#include "x11atom.h"
#include "x11xembed.h"

#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/idatapackage.h"
#include "vstgui/lib/platform/linux/x11dnd.h"
#include "vstgui/lib/platform/linux/x11runloop.h"

#include <cairo-xcb.h>
#include <cairo.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace VSTGUI {
namespace X11 {

namespace {

// Period of the timer that drains queued events and redraws dirty areas, at most about 62 redraws
// a second.
constexpr uint64_t kRedrawIntervalMs = 16;
// A second press of the same button is a double click when it comes within 400 ms and within 4
// pixels on each axis of the first.
constexpr int64_t kDoubleClickMs = 400;
constexpr int kDoubleClickDistance = 4;
// Protocol version written into the XdndAware property.
constexpr uint32_t kXdndVersion = 5;

// Steady-clock milliseconds, so double-click timing ignores changes to the wall clock.
int64_t nowMs ()
{
	using namespace std::chrono;
	return duration_cast<milliseconds> (steady_clock::now ().time_since_epoch ()).count ();
}

// Mod1 is taken as Alt; other modifier bits such as Lock are dropped.
int32_t modifiersFrom (uint16_t state)
{
	int32_t result = 0;
	if (state & XCB_MOD_MASK_SHIFT)
		result |= kShift;
	if (state & XCB_MOD_MASK_CONTROL)
		result |= kControl;
	if (state & XCB_MOD_MASK_1)
		result |= kAlt;
	return result;
}

// Buttons held during a motion or crossing event, read from its state mask.
int32_t buttonsFrom (uint16_t state)
{
	int32_t result = 0;
	if (state & XCB_BUTTON_MASK_1)
		result |= kLButton;
	if (state & XCB_BUTTON_MASK_2)
		result |= kMButton;
	if (state & XCB_BUTTON_MASK_3)
		result |= kRButton;
	return result;
}

// Wheel details 4 to 7 are handled before this is called; unknown buttons give 0, which callers
// skip.
int32_t buttonFromDetail (xcb_button_t detail)
{
	switch (detail)
	{
		case 1: return kLButton;
		case 2: return kMButton;
		case 3: return kRButton;
		case 8: return kButton4;
		case 9: return kButton5;
		default: return 0;
	}
}

// -1 marks a non-hex character, so percentDecode keeps that '%' as text.
int hexValue (char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

} // namespace

// "a%20b" gives "a b"; "%zz" and a '%' with fewer than two characters after it stay as they are,
// and decoded bytes are not rescanned, so "%2541" gives "%41".
std::string percentDecode (const std::string& text)
{
	std::string result;
	for (size_t i = 0; i < text.size (); ++i)
	{
		if (text[i] == '%' && i + 2 < text.size ())
		{
			const int high = hexValue (text[i + 1]);
			const int low = hexValue (text[i + 2]);
			if (high >= 0 && low >= 0)
			{
				result += static_cast<char> (high * 16 + low);
				i += 2;
				continue;
			}
		}
		result += text[i];
	}
	return result;
}

std::vector<std::string> filePathsFromUriList (const std::string& uriList)
{
	std::vector<std::string> paths;
	size_t start = 0;
	while (start < uriList.size ())
	{
		size_t end = uriList.find ('\n', start);
		if (end == std::string::npos)
			end = uriList.size ();
		std::string line = uriList.substr (start, end - start);
		start = end + 1;
		// Selection data may end in a NUL as well as CRLF.
		while (!line.empty () && (line.back () == '\r' || line.back () == '\0'))
			line.pop_back ();
		if (line.empty () || line.front () == '#' || line.compare (0, 5, "file:") != 0)
			continue;
		std::string rest = line.substr (5);
		if (rest.compare (0, 2, "//") == 0)
		{
			// file://host/path: only the local host (empty or "localhost").
			const size_t slash = rest.find ('/', 2);
			if (slash == std::string::npos)
				continue;
			const std::string host = rest.substr (2, slash - 2);
			if (!host.empty () && host != "localhost")
				continue;
			rest = rest.substr (slash);
		}
		if (rest.empty () || rest.front () != '/')
			continue;
		paths.push_back (percentDecode (rest));
	}
	return paths;
}

namespace {

// One embedded X window with its drawing surfaces; it owns the connection, which its destructor
// closes.
class Window
: public IPlatformFrame
, public IEventHandler
, public ITimerHandler
, public std::enable_shared_from_this<Window>
{
public:
	Window (CFrame* owner, std::shared_ptr<RunLoop> frameRunLoop, xcb_connection_t* conn, xcb_window_t parentWindow)
	: frame (owner)
	, runLoop (std::move (frameRunLoop))
	, connection (conn)
	, parent (parentWindow)
	, xembed (conn)
	{}

	bool create ()
	{
		// The root is needed to turn XDND root coordinates into window coordinates.
		auto geometry = xcb_get_geometry_reply (connection, xcb_get_geometry (connection, parent), nullptr);
		if (!geometry)
			return false;
		root = geometry->root;
		std::free (geometry);
		auto attributes =
		    xcb_get_window_attributes_reply (connection, xcb_get_window_attributes (connection, parent), nullptr);
		if (!attributes)
			return false;
		// The child takes the parent's visual, and findVisual fetches its description for cairo.
		const xcb_visualid_t visualId = attributes->visual;
		const uint32_t parentEventMasks = attributes->all_event_masks;
		std::free (attributes);
		visual = findVisual (visualId);
		if (!visual)
			return false;

		const CRect size = frame->getViewSize ();
		// X rejects zero-sized windows, so each side is at least 1.
		width = std::max (1, static_cast<int> (size.getWidth ()));
		height = std::max (1, static_cast<int> (size.getHeight ()));
		window = xcb_generate_id (connection);
		// With no background pixmap the server does not clear the window to a background; its
		// pixels are left to redraw.
		const uint32_t mask = XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK;
		const uint32_t values[] = {XCB_BACK_PIXMAP_NONE,
		                           XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS |
		                               XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
		                               XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW |
		                               XCB_EVENT_MASK_STRUCTURE_NOTIFY};
		xcb_create_window (connection, XCB_COPY_FROM_PARENT, window, parent, 0, 0, static_cast<uint16_t> (width),
		                   static_cast<uint16_t> (height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visualId, mask, values);
		xembed.announce (window, parent, parentEventMasks);

		// Each atom is XCB_ATOM_NONE if the server gave no reply.
		atoms.xdndAware = internAtom (connection, "XdndAware");
		atoms.xdndEnter = internAtom (connection, "XdndEnter");
		atoms.xdndPosition = internAtom (connection, "XdndPosition");
		atoms.xdndStatus = internAtom (connection, "XdndStatus");
		atoms.xdndLeave = internAtom (connection, "XdndLeave");
		atoms.xdndDrop = internAtom (connection, "XdndDrop");
		atoms.xdndFinished = internAtom (connection, "XdndFinished");
		atoms.xdndSelection = internAtom (connection, "XdndSelection");
		atoms.xdndActionCopy = internAtom (connection, "XdndActionCopy");
		atoms.uriList = internAtom (connection, "text/uri-list");
		atoms.dropProperty = internAtom (connection, "BW3_DROP_DATA");
		// XdndAware with the version tells drag sources that this window accepts XDND.
		xcb_change_property (connection, XCB_PROP_MODE_REPLACE, window, atoms.xdndAware, XCB_ATOM_ATOM, 32, 1,
		                     &kXdndVersion);

		windowSurface = cairo_xcb_surface_create (connection, window, visual, width, height);
		// The flush sends the window creation before any event is awaited.
		xcb_flush (connection);
		runLoop->registerEventHandler (xcb_get_file_descriptor (connection), this);
		runLoop->registerTimer (kRedrawIntervalMs, this);
		return true;
	}

	// May run after the frame is gone (see Guard): touches only what the window owns.
	~Window () noexcept override
	{
		// Unregistering first keeps the run loop from calling back into a window being torn down.
		runLoop->unregisterTimer (this);
		runLoop->unregisterEventHandler (this);
		if (backBuffer)
			cairo_surface_destroy (backBuffer);
		if (windowSurface)
		{
			// Cairo keeps a device per connection and finds it by the connection's address: the
			// next window's connection may get the same address and must not meet this one's.
			cairo_device_t* device = cairo_device_reference (cairo_surface_get_device (windowSurface));
			cairo_surface_finish (windowSurface);
			cairo_surface_destroy (windowSurface);
			cairo_device_finish (device);
			cairo_device_destroy (device);
		}
		if (window)
			xcb_destroy_window (connection, window);
		// A round trip before hanging up: the server drops what it has not read from a connection
		// that closes with events still unread, such as the last XdndFinished of a drop.
		std::free (xcb_get_input_focus_reply (connection, xcb_get_input_focus (connection), nullptr));
		xcb_disconnect (connection);
	}

	Window (const Window&) = delete;
	Window& operator= (const Window&) = delete;

	// IPlatformFrame
	void invalidRect (const CRect& windowRect) override { dirty.unite (windowRect); }

	void setSize (const CRect& windowSize) override
	{
		// resizeSurface clamps the size to at least 1, so the window is configured with the
		// clamped values, not the requested ones.
		resizeSurface (static_cast<int> (windowSize.getWidth ()), static_cast<int> (windowSize.getHeight ()));
		const uint32_t values[] = {static_cast<uint32_t> (width), static_cast<uint32_t> (height)};
		xcb_configure_window (connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
		xcb_flush (connection);
	}

	// IEventHandler
	void onEvent () override
	{
		const Guard guard (*this);
		processEvents ();
	}

	// ITimerHandler: drains events that arrived with replies, then redraws what is dirty.
	void onTimer () override
	{
		const Guard guard (*this);
		processEvents ();
		// Events may have closed the frame, so the check comes after processEvents.
		if (!isShown ())
			return;
		xembed.onTick ();
		redraw ();
	}

	xcb_window_t getWindow () const { return window; }

private:
	void resizeSurface (int newWidth, int newHeight)
	{
		width = std::max (1, newWidth);
		height = std::max (1, newHeight);
		cairo_xcb_surface_set_size (windowSurface, width, height);
		// Dropping the back buffer makes the next redraw create one at the new size and repaint
		// all of it.
		if (backBuffer)
		{
			cairo_surface_destroy (backBuffer);
			backBuffer = nullptr;
		}
		dirty = CRect (0, 0, width, height);
	}

	// An embedder may size the window itself: drawing follows the size the window has.
	void onConfigure (const xcb_configure_notify_event_t* e)
	{
		// Notifications for other windows, or moves that keep the size, change nothing.
		if (e->window == window && (e->width != width || e->height != height))
			resizeSurface (e->width, e->height);
	}

	xcb_visualtype_t* findVisual (xcb_visualid_t id) const
	{
		// Walks every screen, depth and visual of the connection; nullptr if the id is absent.
		for (auto screens = xcb_setup_roots_iterator (xcb_get_setup (connection)); screens.rem;
		     xcb_screen_next (&screens))
			for (auto depths = xcb_screen_allowed_depths_iterator (screens.data); depths.rem; xcb_depth_next (&depths))
				for (auto visuals = xcb_depth_visuals_iterator (depths.data); visuals.rem;
				     xcb_visualtype_next (&visuals))
					if (visuals.data->visual_id == id)
						return visuals.data;
		return nullptr;
	}

	// A handler may close the frame, which releases this window, or release the frame itself. Both
	// stay alive until the entry point returns; the window is released last, so that its destructor
	// never meets a frame in the middle of being destroyed.
	class Guard
	{
	public:
		// shared_from_this needs the window to be held by a shared_ptr, which Frame::create's
		// make_shared provides.
		explicit Guard (Window& window)
		: self (window.shared_from_this ())
		, frame (window.frame)
		{}

	private:
		const std::shared_ptr<Window> self;
		// Members die in reverse order, so the frame reference goes before self, as the comment
		// above requires.
		const SharedPointer<CFrame> frame;
	};

	// False once the frame has closed (or replaced) this window: no more events or drawing.
	bool isShown () const { return frame->getPlatformFrame () == this; }

	void processEvents ()
	{
		// Once the window is no longer shown, remaining events stay queued unhandled.
		while (isShown ())
		{
			xcb_generic_event_t* event = xcb_poll_for_event (connection);
			if (!event)
				break;
			handle (event);
			std::free (event);
		}
		// Sends requests the handlers made, such as XDND replies.
		xcb_flush (connection);
	}

	void handle (xcb_generic_event_t* event)
	{
		// Masking with 0x7F drops the bit X sets on events sent by other clients, so XDND client
		// messages still match.
		switch (event->response_type & 0x7F)
		{
			case XCB_EXPOSE:
			{
				auto* e = reinterpret_cast<xcb_expose_event_t*> (event);
				dirty.unite (CRect (e->x, e->y, e->x + e->width, e->y + e->height));
				// Count 0 marks the last expose of a series, so a series is drawn once.
				if (e->count == 0)
					redraw ();
				break;
			}
			case XCB_KEY_PRESS: onKeyPress (reinterpret_cast<xcb_key_press_event_t*> (event)); break;
			case XCB_BUTTON_PRESS: onButtonPress (reinterpret_cast<xcb_button_press_event_t*> (event)); break;
			case XCB_BUTTON_RELEASE: onButtonRelease (reinterpret_cast<xcb_button_release_event_t*> (event)); break;
			case XCB_MOTION_NOTIFY:
			{
				auto* e = reinterpret_cast<xcb_motion_notify_event_t*> (event);
				CPoint where (e->event_x, e->event_y);
				frame->platformOnMouseMoved (where, buttonsFrom (e->state) | modifiersFrom (e->state));
				break;
			}
			case XCB_ENTER_NOTIFY:
			{
				auto* e = reinterpret_cast<xcb_enter_notify_event_t*> (event);
				CPoint where (e->event_x, e->event_y);
				// Entering is reported to the frame as a move to the entry point.
				frame->platformOnMouseMoved (where, buttonsFrom (e->state) | modifiersFrom (e->state));
				break;
			}
			case XCB_LEAVE_NOTIFY:
			{
				auto* e = reinterpret_cast<xcb_leave_notify_event_t*> (event);
				CPoint where (e->event_x, e->event_y);
				frame->platformOnMouseExited (where, buttonsFrom (e->state) | modifiersFrom (e->state));
				break;
			}
			case XCB_CLIENT_MESSAGE:
			{
				const auto* message = reinterpret_cast<xcb_client_message_event_t*> (event);
				// XEmbed messages are consumed first; anything else is tried as XDND.
				if (!xembed.handleMessage (*message))
					onClientMessage (message);
				break;
			}
			case XCB_MAP_NOTIFY: xembed.onMapped (); break;
			case XCB_CONFIGURE_NOTIFY: onConfigure (reinterpret_cast<xcb_configure_notify_event_t*> (event)); break;
			case XCB_SELECTION_NOTIFY:
				onSelectionNotify (reinterpret_cast<xcb_selection_notify_event_t*> (event));
				break;
			default: break;
		}
	}

	void onButtonPress (const xcb_button_press_event_t* e)
	{
		const CPoint where (e->event_x, e->event_y);
		const int32_t modifiers = modifiersFrom (e->state);
		if (e->detail >= 4 && e->detail <= 7)
		{
			// 4/5 scroll up/down, 6/7 left/right; up and left are positive.
			const bool vertical = e->detail <= 5;
			// Detail 4 gives (Y, +1) and detail 7 gives (X, −1).
			const float distance = (e->detail == 4 || e->detail == 6) ? 1.f : -1.f;
			frame->platformOnMouseWheel (where, vertical ? kMouseWheelAxisY : kMouseWheelAxisX, distance, modifiers);
			return;
		}
		const int32_t button = buttonFromDetail (e->detail);
		if (!button)
			return;
		// A click, not a turn of the wheel, brings the keyboard here.
		xembed.onButtonPress (e->time);
		const int64_t now = nowMs ();
		// Left presses at 1000 ms at (10,10) and 1300 ms at (12,13) form a double click; a press
		// at 1450 ms is then single, since lastPress was cleared.
		const bool doubleClick = button == lastPress.button && now - lastPress.time <= kDoubleClickMs &&
		                         std::abs (e->event_x - lastPress.x) <= kDoubleClickDistance &&
		                         std::abs (e->event_y - lastPress.y) <= kDoubleClickDistance;
		// A third click starts a new pair.
		lastPress = doubleClick ? LastPress {} : LastPress {button, now, e->event_x, e->event_y};
		CPoint p (where);
		frame->platformOnMouseDown (p, button | modifiers | (doubleClick ? kDoubleClick : 0));
	}

	void onButtonRelease (const xcb_button_release_event_t* e)
	{
		const int32_t button = buttonFromDetail (e->detail);
		// Wheel releases map to 0 and are dropped, so the wheel never produces a mouse-up.
		if (!button)
			return;
		CPoint where (e->event_x, e->event_y);
		frame->platformOnMouseUp (where, button | modifiersFrom (e->state));
	}

	void onKeyPress (const xcb_key_press_event_t* e)
	{
		if (!xembed.acceptsKeys ())
			return;
		VstKeyCode code = keyCodeOf (keysymOf (connection, e->detail), e->state);
		// Keys with neither a virtual code nor a character are not reported.
		if (code.virt || code.character)
			frame->platformOnKeyDown (code);
	}

	// XDND: the drag source talks to us through client messages; the data comes as a selection.
	void onClientMessage (const xcb_client_message_event_t* e)
	{
		// XDND puts the source window in l[0]; l[2] holds the packed position or the drop
		// timestamp.
		const uint32_t* l = e->data.data32;
		if (e->type == atoms.xdndEnter)
		{
			// A new drag starts from a clean state; the frame first hears of it at the first
			// position.
			drag = Drag {};
			drag.source = l[0];
			drag.active = true;
		}
		else if (e->type == atoms.xdndPosition && drag.active)
		{
			// l[2] packs root x in the high 16 bits and y in the low 16, e.g. 0x00640032 is (100,
			// 50) before translation; the signed casts keep negative coordinates.
			drag.position = toWindow (static_cast<int16_t> (l[2] >> 16), static_cast<int16_t> (l[2] & 0xFFFF));
			// While hovering the package is empty: the data is fetched only on drop.
			const DragEventData data {emptyPackage (), drag.position, 0};
			const DragOperation operation =
			    drag.entered ? frame->platformOnDragMove (data) : frame->platformOnDragEnter (data);
			drag.entered = true;
			drag.accepted = operation != DragOperation::None;
			// Every position is answered with XdndStatus, either accepting with the copy action or
			// refusing.
			sendToSource (atoms.xdndStatus, drag.accepted ? 1u : 0u, drag.accepted ? atoms.xdndActionCopy : 0u);
		}
		else if (e->type == atoms.xdndLeave && drag.active)
		{
			// A leave before any position never reached the frame, so no leave is reported.
			if (drag.entered)
				frame->platformOnDragLeave ({emptyPackage (), drag.position, 0});
			drag = Drag {};
		}
		else if (e->type == atoms.xdndDrop && drag.active)
		{
			// Asks the source to convert XdndSelection to text/uri-list into dropProperty on this
			// window, with the drop's timestamp; the answer arrives as a SelectionNotify.
			xcb_convert_selection (connection, window, atoms.xdndSelection, atoms.uriList, atoms.dropProperty, l[2]);
			xcb_flush (connection);
		}
	}

	void onSelectionNotify (const xcb_selection_notify_event_t* e)
	{
		// Selections other than the drop's, or ones arriving with no drag active, are ignored.
		if (!drag.active || e->selection != atoms.xdndSelection)
			return;
		auto package = owned (new DataPackage ());
		// NONE means the source refused the conversion; the empty package is then declined below.
		if (e->property != XCB_ATOM_NONE)
		{
			auto reply = xcb_get_property_reply (
			    connection,
			    xcb_get_property (connection, 1, window, e->property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 24), nullptr);
			if (reply)
			{
				const std::string text (static_cast<const char*> (xcb_get_property_value (reply)),
				                        static_cast<size_t> (xcb_get_property_value_length (reply)));
				std::free (reply);
				for (const auto& path : filePathsFromUriList (text))
					package->addFilePath (path);
			}
		}
		// The frame sees the drop only with at least one path, but XdndFinished is sent either way
		// so the source is not left waiting.
		const bool accepted = package->getCount () > 0 && frame->platformOnDrop ({package, drag.position, 0});
		sendToSource (atoms.xdndFinished, accepted ? 1u : 0u, accepted ? atoms.xdndActionCopy : 0u);
		drag = Drag {};
	}

	CPoint toWindow (int16_t rootX, int16_t rootY) const
	{
		auto reply = xcb_translate_coordinates_reply (
		    connection, xcb_translate_coordinates (connection, root, window, rootX, rootY), nullptr);
		// If translation fails the position falls back to (0,0).
		if (!reply)
			return {};
		const CPoint result (reply->dst_x, reply->dst_y);
		std::free (reply);
		return result;
	}

	void sendToSource (xcb_atom_t type, uint32_t flags, xcb_atom_t action)
	{
		xcb_client_message_event_t message {};
		message.response_type = XCB_CLIENT_MESSAGE;
		message.format = 32;
		message.window = drag.source;
		message.type = type;
		// XDND messages name the sending target window in the first field.
		message.data.data32[0] = window;
		message.data.data32[1] = flags;
		// XdndStatus: an empty rectangle asks for every position; XdndFinished: the action.
		if (type == atoms.xdndFinished)
			message.data.data32[2] = action;
		else
			message.data.data32[4] = action;
		// Sent straight to the source window with an empty event mask, so it goes to the client
		// that created that window.
		xcb_send_event (connection, 0, drag.source, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*> (&message));
		xcb_flush (connection);
	}

	IDataPackage* emptyPackage ()
	{
		// Created on first use and reused for every hover and leave event.
		if (!noData)
			noData = owned (new DataPackage ());
		return noData;
	}

	void redraw ()
	{
		CRect area (dirty);
		// Parts outside the window are dropped, e.g. (−5,−5,20,20) becomes (0,0,20,20).
		area.bound (CRect (0, 0, width, height));
		dirty = CRect ();
		if (area.isEmpty ())
			return;
		area.makeIntegral ();
		if (!backBuffer)
		{
			// A new back buffer holds nothing yet, so the whole window is drawn.
			backBuffer = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, width, height);
			area = CRect (0, 0, width, height);
		}
		{
			CDrawContext context (backBuffer, CRect (0, 0, width, height));
			// Clearing first keeps translucent drawing from blending over the previous frame's
			// pixels.
			context.clearRect (area);
			frame->platformDrawRect (&context, area);
		}
		// The context's scope has ended, so drawing is complete before takeDirtyRect and the copy.
		frame->takeDirtyRect ();
		cairo_surface_flush (backBuffer);
		cairo_t* cr = cairo_create (windowSurface);
		cairo_rectangle (cr, area.left, area.top, area.getWidth (), area.getHeight ());
		cairo_clip (cr);
		// SOURCE replaces window pixels, alpha included, and the clip limits the copy to the area
		// just drawn.
		cairo_set_operator (cr, CAIRO_OPERATOR_SOURCE);
		cairo_set_source_surface (cr, backBuffer, 0, 0);
		cairo_paint (cr);
		cairo_destroy (cr);
		cairo_surface_flush (windowSurface);
		xcb_flush (connection);
	}

	struct LastPress
	{
		// Button 0 matches no real button, so a cleared LastPress cannot produce a double click.
		int32_t button {0};
		int64_t time {0};
		int16_t x {0};
		int16_t y {0};
	};
	// One XDND drag: active from XdndEnter, entered once a position reached the frame, reset on
	// leave and after the drop finishes.
	struct Drag
	{
		xcb_window_t source {XCB_WINDOW_NONE};
		CPoint position;
		bool active {false};
		bool entered {false};
		bool accepted {false};
	};
	struct Atoms
	{
		xcb_atom_t xdndAware, xdndEnter, xdndPosition, xdndStatus, xdndLeave, xdndDrop, xdndFinished, xdndSelection,
		    xdndActionCopy, uriList, dropProperty;
	};

	// Not owned; a Guard keeps the frame alive during callbacks.
	CFrame* frame;
	const std::shared_ptr<RunLoop> runLoop;
	xcb_connection_t* connection;
	xcb_window_t parent;
	xcb_window_t root {XCB_WINDOW_NONE};
	xcb_window_t window {XCB_WINDOW_NONE};
	xcb_visualtype_t* visual {nullptr};
	cairo_surface_t* windowSurface {nullptr};
	cairo_surface_t* backBuffer {nullptr};
	int width {1};
	int height {1};
	// In window pixels; emptied by each redraw.
	CRect dirty;
	LastPress lastPress;
	Drag drag;
	Atoms atoms {};
	SharedPointer<IDataPackage> noData;
	XEmbedClient xembed;
};

} // namespace

std::shared_ptr<IPlatformFrame> Frame::create (CFrame* frame, std::shared_ptr<RunLoop> runLoop, uintptr_t parentWindow)
{
	// Each frame gets its own connection to the display named by the DISPLAY environment variable.
	xcb_connection_t* connection = xcb_connect (nullptr, nullptr);
	// xcb_connect returns a connection object even on error, and that object still has to be
	// disconnected.
	if (xcb_connection_has_error (connection))
	{
		xcb_disconnect (connection);
		return nullptr;
	}
	auto window =
	    std::make_shared<Window> (frame, std::move (runLoop), connection, static_cast<xcb_window_t> (parentWindow));
	// On failure the shared_ptr releases the window, whose destructor closes the connection.
	if (!window->create ())
		return nullptr;
	return window;
}

} // namespace X11
} // namespace VSTGUI
