#pragma once
// The one implementation of Steinberg::Linux::IRunLoop on the host side: the offline host, the live
// application and the VST 2 adapter's host context run on it, and a plug-in instance runs its timers
// on one while its view ticks for it. Time moves only when the owner says so, which makes timer-driven
// behaviour deterministic in tests; a real host drives it from its clock.
//  - advance(ms) fires every timer that falls due within the step, in time order (ties go to the
//    earlier registration), and runs posted tasks and ready file-descriptor handlers before, between
//    and after the timer calls.
//  - pump() runs posted tasks and ready handlers without moving time.
// Single-threaded (the main thread). The loop holds a reference on each registered handler, so a
// plug-in must unregister before its module is unloaded (timerCount() tells whether it did).

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Steinberg {

class SteppedRunLoop : public Linux::IRunLoop
{
public:
	using Task = std::function<void ()>;

	// What advance does with the periods of a timer that one step passes several times: a test fires
	// each of them; a host idling late fires the timer once and keeps its phase, with no burst.
	enum class MissedPeriods
	{
		kFireEach,
		kFireOnce
	};

	SteppedRunLoop () = default;
	virtual ~SteppedRunLoop ();
	SteppedRunLoop (const SteppedRunLoop&) = delete;
	SteppedRunLoop& operator= (const SteppedRunLoop&) = delete;

	void advance (std::uint64_t milliseconds, MissedPeriods missed = MissedPeriods::kFireEach);
	void pump ();
	// Tasks are how a host defers main-thread work, such as delivering connection messages.
	void post (Task task);

	std::uint64_t nowMilliseconds () const { return now; }
	size_t timerCount () const { return timers.size (); }
	size_t eventHandlerCount () const { return eventHandlers.size (); }
	size_t pendingTaskCount () const { return tasks.size (); }

	// Linux::IRunLoop
	tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override;
	tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override;
	tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override;
	tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override;

	// Its owner keeps the run loop; plug-ins only borrow it.
	tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;
	uint32 PLUGIN_API addRef () override { return 1; }
	uint32 PLUGIN_API release () override { return 1; }

private:
	struct Timer
	{
		IPtr<Linux::ITimerHandler> handler;
		std::uint64_t period;
		std::uint64_t due;
	};
	struct EventHandler
	{
		IPtr<Linux::IEventHandler> handler;
		Linux::FileDescriptor fd;
	};

	void runTasks ();
	void pollEventHandlers ();
	// The timer that falls due first, not later than `limit`; ties go to the earlier registration.
	Timer* nextDueTimer (std::uint64_t limit);

	std::uint64_t now = 0;
	std::vector<Timer> timers;
	std::vector<EventHandler> eventHandlers;
	std::vector<Task> tasks;
};

} // namespace Steinberg
