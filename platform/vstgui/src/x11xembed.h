#pragma once

#include <xcb/xcb.h>

#include <cstdint>

namespace VSTGUI {
namespace X11 {

// The client side of the XEmbed protocol (freedesktop.org) on a frame's window. The window tells
// embedders what it is the moment it exists; an embedder that answers maps it; where no embedder
// can see the window, or none answers in time, the window maps itself, as hosts without XEmbed
// expect.
class XEmbedClient
{
public:
	// Interns the protocol's atoms: before the window exists, so that no round trip falls between
	// its creation and its info.
	explicit XEmbedClient (xcb_connection_t* connection);

	// Right after the window's creation, in the same request batch: its info, and the map where
	// nobody watches the parent for new children (then nobody can embed it). `parentEventMasks` is
	// what every client selects on the parent.
	void announce (xcb_window_t window, xcb_window_t parent, uint32_t parentEventMasks);

	// Handles the protocol's messages; false for any other client message.
	bool handleMessage (const xcb_client_message_event_t& message);
	void onMapped () { mapped = true; }
	// Shows a window that nobody mapped in time.
	void onTick ();
	// A click asks the embedder for the keyboard focus.
	void onButtonPress (xcb_timestamp_t time);
	// Keys are ours unless an embedder gave its focus elsewhere: under the pointer of a host whose
	// own entry field has the focus, they are that field's.
	bool acceptsKeys () const { return !isEmbedded () || focused; }

private:
	bool isEmbedded () const { return embedder != XCB_WINDOW_NONE; }
	// The embedder gave us its focus and its top-level window is active: a click need not ask.
	bool hasKeyboardFocus () const { return focused && active; }

	void setInfo (uint32_t flags);
	void map ();
	void send (uint32_t opcode, xcb_timestamp_t time);

	xcb_connection_t* const connection;
	const xcb_atom_t infoAtom;
	const xcb_atom_t messageAtom;
	xcb_window_t window {XCB_WINDOW_NONE};
	xcb_window_t parentWindow {XCB_WINDOW_NONE};
	xcb_window_t embedder {XCB_WINDOW_NONE};
	int silentTicks {0};
	bool mapped {false};
	bool mapRequested {false};
	bool focused {false};
	bool active {false};
};

} // namespace X11
} // namespace VSTGUI
