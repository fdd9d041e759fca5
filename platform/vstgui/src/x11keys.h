#pragma once

#include "vstgui/lib/vstkeycode.h"

#include <xcb/xcb.h>

#include <cstdint>

namespace VSTGUI {
namespace X11 {

// The key of an X key event: a virtual key, a plain character, or nothing (virt and character 0)
// for keys that the toolkit does not know.
VstKeyCode keyCodeOf (uint32_t keysym, uint16_t state);
// The unshifted keysym of a key code in the server's current keyboard mapping.
uint32_t keysymOf (xcb_connection_t* connection, xcb_keycode_t keycode);

} // namespace X11
} // namespace VSTGUI
