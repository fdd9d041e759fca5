/*
 * Turns X key events into the toolkit's key codes. keysymOf asks the server for a key code's first
 * keysym. keyCodeOf maps that keysym and the event's modifier state to a virtual key or a Latin-1
 * character.
 */
#include "x11keys.h"

#include <cstdlib>

namespace VSTGUI {
namespace X11 {

namespace {

// Keysyms of the keys without a character (X11/keysymdef.h).
struct VirtualKeysym
{
	uint32_t keysym;
	VirtualKey key;
};

constexpr VirtualKeysym kVirtualKeys[] = {
    {0xff08, VKEY_BACK},     {0xff09, VKEY_TAB}, {0xff0d, VKEY_RETURN}, {0xff1b, VKEY_ESCAPE}, {0xff50, VKEY_HOME},
    {0xff51, VKEY_LEFT},     {0xff52, VKEY_UP},  {0xff53, VKEY_RIGHT},  {0xff54, VKEY_DOWN},   {0xff55, VKEY_PAGEUP},
    {0xff56, VKEY_PAGEDOWN}, {0xff57, VKEY_END}, {0xff8d, VKEY_ENTER},  {0x0020, VKEY_SPACE},
};

// Only Shift, Control and Mod1 are mapped; Lock and the other modifier bits are dropped.
unsigned char modifiersOf (uint16_t state)
{
	unsigned char modifiers = 0;
	if (state & XCB_MOD_MASK_SHIFT)
		modifiers |= MODIFIER_SHIFT;
	if (state & XCB_MOD_MASK_CONTROL)
		modifiers |= MODIFIER_CONTROL;
	if (state & XCB_MOD_MASK_1)
		modifiers |= MODIFIER_ALTERNATE;
	return modifiers;
}

} // namespace

VstKeyCode keyCodeOf (uint32_t keysym, uint16_t state)
{
	VstKeyCode code;
	code.modifier = modifiersOf (state);
	// Listed keysyms win over the character path, so 0x0020 returns VKEY_SPACE.
	for (const VirtualKeysym& entry : kVirtualKeys)
	{
		if (entry.keysym == keysym)
		{
			code.virt = entry.key;
			return code;
		}
	}
	// Latin-1 keysyms are their characters.
	if (keysym > 0x20 && keysym <= 0xff)
		code.character = static_cast<int32_t> (keysym);
	return code;
}

uint32_t keysymOf (xcb_connection_t* connection, xcb_keycode_t keycode)
{
	auto* reply =
	    xcb_get_keyboard_mapping_reply (connection, xcb_get_keyboard_mapping (connection, keycode, 1), nullptr);
	if (!reply)
		return 0;
	uint32_t keysym = 0;
	// Both the per-keycode count and the array length are checked, so an empty mapping yields 0
	// rather than a read past the reply.
	if (reply->keysyms_per_keycode > 0 && xcb_get_keyboard_mapping_keysyms_length (reply) > 0)
		keysym = xcb_get_keyboard_mapping_keysyms (reply)[0];
	// xcb allocates replies with malloc, so free releases them.
	std::free (reply);
	return keysym;
}

} // namespace X11
} // namespace VSTGUI
