#pragma once

#include "vstgui/lib/cframe.h"

#include <cstdint>
#include <memory>

namespace VSTGUI {
namespace X11 {

// A CFrame's child window inside the host's X11 window.
struct Frame
{
	// Null when the display cannot be opened or the parent window does not exist.
	static std::unique_ptr<IPlatformFrame> create (CFrame* frame, uintptr_t parentWindow);
};

} // namespace X11
} // namespace VSTGUI
