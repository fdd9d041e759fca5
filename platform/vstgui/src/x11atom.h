#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace VSTGUI {
namespace X11 {

// XCB_ATOM_NONE when the server cannot be asked.
inline xcb_atom_t internAtom (xcb_connection_t* connection, const char* name)
{
	auto cookie = xcb_intern_atom (connection, 0, static_cast<uint16_t> (std::strlen (name)), name);
	xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply (connection, cookie, nullptr);
	if (!reply)
		return XCB_ATOM_NONE;
	const xcb_atom_t atom = reply->atom;
	std::free (reply);
	return atom;
}

} // namespace X11
} // namespace VSTGUI
