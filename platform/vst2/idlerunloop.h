#pragma once
// The main-thread run loop a VST 2 host does not offer, driven by its idle calls: timers fire when
// they are due at an idle call (once, however late the call), and file-descriptor handlers run when
// their descriptor is readable. One loop serves every effect of the module, as a DAW's single main
// loop would, so that any open editor's idle calls keep all instances' timers running.

#include "steppedrunloop.h"

#include <chrono>
#include <memory>

namespace Steinberg {
namespace Vst {

class Vst2IdleRunLoop : public std::enable_shared_from_this<Vst2IdleRunLoop>
{
public:
	using Clock = std::chrono::steady_clock;

	// The module's loop, created with its first user and gone with its last.
	static std::shared_ptr<Vst2IdleRunLoop> shared ();

	// Runs what is due at `now`.
	void idle (Clock::time_point now = Clock::now ());
	// What the plug-in gets as its Linux::IRunLoop.
	SteppedRunLoop& loop () { return runLoop; }

private:
	Vst2IdleRunLoop () = default;

	SteppedRunLoop runLoop;
	const Clock::time_point started = Clock::now ();
};

} // namespace Vst
} // namespace Steinberg
