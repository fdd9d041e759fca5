#include "x11frame.h"

namespace VSTGUI {
namespace X11 {

std::unique_ptr<IPlatformFrame> Frame::create (CFrame*, uintptr_t)
{
	return nullptr;
}

} // namespace X11
} // namespace VSTGUI
