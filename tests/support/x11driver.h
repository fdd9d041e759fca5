#pragma once
// The other side of an X11 window test: a client of its own that sends real input through XTest,
// reads pixels back and plays the source side of an XDND drop.

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace bw3test {

struct Pixel
{
	uint8_t red = 0;
	uint8_t green = 0;
	uint8_t blue = 0;
	bool operator== (const Pixel& other) const
	{
		return red == other.red && green == other.green && blue == other.blue;
	}
};

class X11Driver
{
public:
	X11Driver ()
	: connection (connectToServer ())
	{
		screen = xcb_setup_roots_iterator (xcb_get_setup (connection)).data;
		source = xcb_generate_id (connection);
		xcb_create_window (connection, XCB_COPY_FROM_PARENT, source, screen->root, -10, -10, 1, 1, 0,
		                   XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
		xcb_flush (connection);
	}
	~X11Driver () { xcb_disconnect (connection); }
	X11Driver (const X11Driver&) = delete;
	X11Driver& operator= (const X11Driver&) = delete;

	// An X server resets when its last client leaves (the previous test's); a connection made
	// during the reset fails, so it is tried again until the server is back.
	static xcb_connection_t* connectToServer ()
	{
		xcb_connection_t* connection = xcb_connect (nullptr, nullptr);
		for (int attempt = 0; attempt < 100 && xcb_connection_has_error (connection); ++attempt)
		{
			xcb_disconnect (connection);
			std::this_thread::sleep_for (std::chrono::milliseconds (20));
			connection = xcb_connect (nullptr, nullptr);
		}
		return connection;
	}

	// Waits until the server has carried out every request sent so far: another client (the
	// plug-in's window) may otherwise ask about a window before the server has made it.
	void sync () { std::free (xcb_get_input_focus_reply (connection, xcb_get_input_focus (connection), nullptr)); }

	xcb_atom_t atom (const char* name)
	{
		auto reply = xcb_intern_atom_reply (
		    connection, xcb_intern_atom (connection, 0, static_cast<uint16_t> (std::strlen (name)), name), nullptr);
		const xcb_atom_t result = reply ? reply->atom : xcb_atom_t (XCB_ATOM_NONE);
		std::free (reply);
		return result;
	}

	// The first child of a window (the plug-in's own window inside the host's).
	xcb_window_t child (xcb_window_t parent)
	{
		auto reply = xcb_query_tree_reply (connection, xcb_query_tree (connection, parent), nullptr);
		xcb_window_t result = XCB_WINDOW_NONE;
		if (reply && xcb_query_tree_children_length (reply) > 0)
			result = xcb_query_tree_children (reply)[0];
		std::free (reply);
		return result;
	}

	// Width and height of a window; zero when it is gone.
	std::pair<int, int> size (xcb_window_t window)
	{
		auto reply = xcb_get_geometry_reply (connection, xcb_get_geometry (connection, window), nullptr);
		const std::pair<int, int> result =
		    reply ? std::pair<int, int> (reply->width, reply->height) : std::pair<int, int> (0, 0);
		std::free (reply);
		return result;
	}

	Pixel pixel (xcb_window_t window, int x, int y)
	{
		auto reply = xcb_get_image_reply (connection,
		                                  xcb_get_image (connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window,
		                                                 static_cast<int16_t> (x), static_cast<int16_t> (y), 1, 1, ~0u),
		                                  nullptr);
		if (!reply)
			return {};
		const uint8_t* data = xcb_get_image_data (reply);
		const Pixel result {data[2], data[1], data[0]};
		std::free (reply);
		return result;
	}

	void fakeButton (uint8_t type, uint8_t detail)
	{
		xcb_test_fake_input (connection, type, detail, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
		xcb_flush (connection);
	}
	// Moves the pointer to root coordinates.
	void fakeMotion (int16_t x, int16_t y)
	{
		xcb_test_fake_input (connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen->root, x, y, 0);
		xcb_flush (connection);
	}
	// Presses and releases the key that carries a keysym in the server's keyboard mapping.
	void fakeKey (uint32_t keysym)
	{
		const xcb_setup_t* setup = xcb_get_setup (connection);
		const int count = setup->max_keycode - setup->min_keycode + 1;
		auto* reply = xcb_get_keyboard_mapping_reply (
		    connection, xcb_get_keyboard_mapping (connection, setup->min_keycode, static_cast<uint8_t> (count)),
		    nullptr);
		if (!reply)
			return;
		const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms (reply);
		const int perKeycode = reply->keysyms_per_keycode;
		for (int i = 0; i < count * perKeycode; ++i)
		{
			if (keysyms[i] != keysym)
				continue;
			const auto keycode = static_cast<uint8_t> (setup->min_keycode + i / perKeycode);
			xcb_test_fake_input (connection, XCB_KEY_PRESS, keycode, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
			xcb_test_fake_input (connection, XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
			break;
		}
		std::free (reply);
		xcb_flush (connection);
	}
	// A 32-bit client message, as XDND and XEmbed send them.
	void sendMessage (xcb_window_t target, const char* type, const std::array<uint32_t, 5>& data)
	{
		xcb_client_message_event_t message {};
		message.response_type = XCB_CLIENT_MESSAGE;
		message.format = 32;
		message.window = target;
		message.type = atom (type);
		std::copy (data.begin (), data.end (), message.data.data32);
		xcb_send_event (connection, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*> (&message));
		xcb_flush (connection);
	}
	// An XEmbed message from the embedder to its client.
	void sendXEmbed (xcb_window_t client, uint32_t opcode, uint32_t detail = 0, uint32_t data1 = 0)
	{
		sendMessage (client, "_XEMBED", {XCB_CURRENT_TIME, opcode, detail, data1, 0});
	}
	void press () { fakeButton (XCB_BUTTON_PRESS, 1); }
	void release () { fakeButton (XCB_BUTTON_RELEASE, 1); }

	void sendXdnd (xcb_window_t target, const char* type, uint32_t d1, uint32_t d2, uint32_t d3, uint32_t d4)
	{
		sendMessage (target, type, {source, d1, d2, d3, d4});
	}

	// Starts a drop of a uri list on a window at a point in its coordinates (root = window here).
	void beginDrop (xcb_window_t target, int x, int y)
	{
		xcb_set_selection_owner (connection, source, atom ("XdndSelection"), XCB_CURRENT_TIME);
		sendXdnd (target, "XdndEnter", 5u << 24, atom ("text/uri-list"), 0, 0);
		sendXdnd (target, "XdndPosition", 0, (static_cast<uint32_t> (x) << 16) | static_cast<uint32_t> (y),
		          XCB_CURRENT_TIME, atom ("XdndActionCopy"));
	}
	void drop (xcb_window_t target) { sendXdnd (target, "XdndDrop", 0, XCB_CURRENT_TIME, 0, 0); }

	// Answers selection requests with the uri list; records the XDND replies from the target.
	void handleEvents (const std::string& uriList)
	{
		while (xcb_generic_event_t* event = xcb_poll_for_event (connection))
		{
			const uint8_t type = event->response_type & 0x7F;
			if (type == XCB_SELECTION_REQUEST)
			{
				auto* request = reinterpret_cast<xcb_selection_request_event_t*> (event);
				xcb_change_property (connection, XCB_PROP_MODE_REPLACE, request->requestor, request->property,
				                     request->target, 8, static_cast<uint32_t> (uriList.size ()), uriList.data ());
				xcb_selection_notify_event_t notify {};
				notify.response_type = XCB_SELECTION_NOTIFY;
				notify.requestor = request->requestor;
				notify.selection = request->selection;
				notify.target = request->target;
				notify.property = request->property;
				notify.time = request->time;
				xcb_send_event (connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
				                reinterpret_cast<const char*> (&notify));
				xcb_flush (connection);
				selectionAnswered = true;
			}
			else if (type == XCB_CLIENT_MESSAGE)
			{
				auto* message = reinterpret_cast<xcb_client_message_event_t*> (event);
				if (message->type == atom ("XdndStatus"))
					statusAccepted = message->data.data32[1] & 1;
				else if (message->type == atom ("XdndFinished"))
				{
					finished = true;
					finishedAccepted = message->data.data32[1] & 1;
				}
			}
			std::free (event);
		}
	}

	xcb_connection_t* connection;
	xcb_screen_t* screen {nullptr};
	xcb_window_t source {XCB_WINDOW_NONE};
	bool statusAccepted {false};
	bool selectionAnswered {false};
	bool finished {false};
	bool finishedAccepted {false};
};

} // namespace bw3test
