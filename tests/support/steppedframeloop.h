#pragma once
// A run loop whose time the test steps, as a frame sees it: the host side's stepped run loop under
// the toolkit's adapter, as in a plug-in view.

#include "steppedrunloop.h"
#include "x11runloopadapter.h"

#include <cstdint>

namespace VSTGUI {
namespace Testing {

namespace Detail {
// A base of its own, so that the loop is made before the adapter that registers on it and goes after.
struct SteppedLoopHolder
{
	Steinberg::SteppedRunLoop stepped;
};
} // namespace Detail

class SteppedFrameLoop
: private Detail::SteppedLoopHolder
, public Steinberg::X11RunLoopAdapter
{
public:
	SteppedFrameLoop ()
	: X11RunLoopAdapter (&stepped)
	{}

	// Moves time forward: due timers fire and readable descriptors' handlers run.
	void advance (uint64_t milliseconds) { stepped.advance (milliseconds); }
	uint64_t now () const { return stepped.nowMilliseconds (); }
	size_t timerCount () const { return stepped.timerCount (); }
	size_t eventHandlerCount () const { return stepped.eventHandlerCount (); }
};

} // namespace Testing
} // namespace VSTGUI
