#include "x11xembed.h"

#include "x11atom.h"

namespace VSTGUI {
namespace X11 {

namespace {

constexpr uint32_t kProtocolVersion = 0;
constexpr uint32_t kFlagMapped = 1u << 0;

// Message opcodes (data32[1]); the ones a client receives, and the one it sends.
enum Opcode : uint32_t
{
	kEmbeddedNotify = 0,
	kWindowActivate = 1,
	kWindowDeactivate = 2,
	kRequestFocus = 3,
	kFocusIn = 4,
	kFocusOut = 5,
};

// How many redraw ticks (about 100 ms) an embedder that watches the parent has to answer before the
// window maps itself. Ticks rather than time: a host that was busy still gets as many turns of its
// loop. Mapping early breaks nothing: the info keeps saying "not mapped" until the embedder answers.
constexpr int kEmbedderGraceTicks = 6;

constexpr uint32_t kWatchesChildren = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;

} // namespace

XEmbedClient::XEmbedClient (xcb_connection_t* conn)
: connection (conn)
, infoAtom (internAtom (conn, "_XEMBED_INFO"))
, messageAtom (internAtom (conn, "_XEMBED"))
{}

void XEmbedClient::announce (xcb_window_t ownWindow, xcb_window_t parent, uint32_t parentEventMasks)
{
	window = ownWindow;
	parentWindow = parent;
	// Flags 0: the embedder maps the window. A strict embedder reads them on CreateNotify and
	// refuses a window that claims to be mapped already.
	setInfo (0);
	if (!(parentEventMasks & kWatchesChildren))
		map ();
}

bool XEmbedClient::handleMessage (const xcb_client_message_event_t& message)
{
	if (message.type != messageAtom || message.format != 32 || message.window != window)
		return false;
	switch (message.data.data32[1])
	{
		case kEmbeddedNotify:
			// data1 names the embedder; old embedders leave it out, and then it is the parent.
			embedder = message.data.data32[3] != XCB_WINDOW_NONE ? message.data.data32[3] : parentWindow;
			// The protocol's way for a client to ask to be shown: embedders that follow the flag
			// (JUCE, GTK) map the window now; the others have mapped it already or are about to.
			setInfo (kFlagMapped);
			break;
		case kWindowActivate: active = true; break;
		case kWindowDeactivate: active = false; break;
		case kFocusIn: focused = true; break;
		case kFocusOut: focused = false; break;
		default: break;
	}
	return true;
}

void XEmbedClient::onTick ()
{
	if (!mapped && !mapRequested && ++silentTicks >= kEmbedderGraceTicks)
		map ();
}

void XEmbedClient::onButtonPress (xcb_timestamp_t time)
{
	if (isEmbedded () && !hasKeyboardFocus ())
		send (kRequestFocus, time);
}

void XEmbedClient::setInfo (uint32_t flags)
{
	const uint32_t info[] = {kProtocolVersion, flags};
	xcb_change_property (connection, XCB_PROP_MODE_REPLACE, window, infoAtom, infoAtom, 32, 2, info);
}

void XEmbedClient::map ()
{
	mapRequested = true;
	xcb_map_window (connection, window);
	xcb_flush (connection);
}

void XEmbedClient::send (uint32_t opcode, xcb_timestamp_t time)
{
	xcb_client_message_event_t message {};
	message.response_type = XCB_CLIENT_MESSAGE;
	message.format = 32;
	message.window = embedder;
	message.type = messageAtom;
	message.data.data32[0] = time;
	message.data.data32[1] = opcode;
	xcb_send_event (connection, 0, embedder, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*> (&message));
	xcb_flush (connection);
}

} // namespace X11
} // namespace VSTGUI
