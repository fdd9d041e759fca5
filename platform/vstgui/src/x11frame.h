#pragma once

#include "vstgui/lib/cframe.h"

#include <cstdint>
#include <memory>

namespace VSTGUI {
namespace X11 {

class RunLoop;

// A CFrame's child window inside the host's X11 window, served by the frame's run loop.
struct Frame
{
	// Null when the display cannot be opened or the parent window does not exist.
	static std::shared_ptr<IPlatformFrame> create (CFrame* frame, std::shared_ptr<RunLoop> runLoop,
	                                               uintptr_t parentWindow);
};

} // namespace X11
} // namespace VSTGUI
