#pragma once
// The main-thread run loop a VST 2 host does not offer, emulated from its idle calls: timers fire
// when they are due at an idle call, and file-descriptor handlers run when their descriptor is
// readable. One loop serves every effect of the module, as a DAW's single main loop would, so that
// any open editor's idle calls keep all instances' timers running.

#include "refcounted.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

#include <chrono>
#include <vector>

namespace Steinberg {
namespace Vst {

class Vst2IdleRunLoop : public Vst2RefCounted<Linux::IRunLoop>
{
public:
	using Clock = std::chrono::steady_clock;

	// The module's loop, created with its first user and gone with its last.
	static IPtr<Vst2IdleRunLoop> shared ();

	// Runs what is due at `now`: ready descriptor handlers, then due timers in time order.
	void idle (Clock::time_point now = Clock::now ());

	size_t timerCount () const { return timers.size (); }
	size_t eventHandlerCount () const { return eventHandlers.size (); }

	//---Linux::IRunLoop
	tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override;
	tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override;
	tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override;
	tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override;

	tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;

private:
	Vst2IdleRunLoop () = default;
	~Vst2IdleRunLoop () override;

	struct Timer
	{
		IPtr<Linux::ITimerHandler> handler;
		Clock::duration period;
		Clock::time_point due;
	};
	struct EventHandler
	{
		IPtr<Linux::IEventHandler> handler;
		Linux::FileDescriptor fd;
	};

	void pollEventHandlers ();
	void fireDueTimers (Clock::time_point now);

	std::vector<Timer> timers;
	std::vector<EventHandler> eventHandlers;
};

} // namespace Vst
} // namespace Steinberg
