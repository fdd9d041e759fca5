#pragma once

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace bw3host {

// The host's main-thread run loop as a Linux plug-in sees it (Steinberg::Linux::IRunLoop), with
// time stepped by the caller instead of a clock: deterministic and single-threaded.
//  - advance(ms) fires every timer that falls due within the step, in time order (a timer whose
//    period fits several times into the step fires several times), and runs posted tasks and
//    ready file-descriptor handlers before, between and after the timer calls.
//  - pump() runs posted tasks and ready handlers without moving time.
// Tasks are how the host defers main-thread work, such as delivering connection messages.
// Every instance gets this same object as its IRunLoop, as from a DAW's single main loop; the run
// loop holds a reference on each registered handler, so a plug-in must unregister before its module
// is unloaded (timerCount() tells whether it did).
class RunLoop : public Steinberg::Linux::IRunLoop
{
public:
	using Task = std::function<void ()>;

	RunLoop () = default;
	virtual ~RunLoop ();
	RunLoop (const RunLoop&) = delete;
	RunLoop& operator= (const RunLoop&) = delete;

	void advance (std::uint64_t milliseconds);
	void pump ();
	void post (Task task);

	std::uint64_t nowMilliseconds () const { return now_; }
	size_t timerCount () const { return timers_.size (); }
	size_t eventHandlerCount () const { return eventHandlers_.size (); }
	size_t pendingTaskCount () const { return tasks_.size (); }

	// Linux::IRunLoop
	Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler,
	                                                    Steinberg::Linux::FileDescriptor fd) override;
	Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override;
	Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler,
	                                             Steinberg::Linux::TimerInterval milliseconds) override;
	Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override;

	// The host owns the run loop; plug-ins only borrow it.
	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
	Steinberg::uint32 PLUGIN_API addRef () override { return 1; }
	Steinberg::uint32 PLUGIN_API release () override { return 1; }

private:
	struct Timer
	{
		std::uint64_t id;
		Steinberg::IPtr<Steinberg::Linux::ITimerHandler> handler;
		std::uint64_t period;
		std::uint64_t due;
	};
	struct EventHandler
	{
		Steinberg::IPtr<Steinberg::Linux::IEventHandler> handler;
		Steinberg::Linux::FileDescriptor fd;
	};

	void runTasks ();
	void pollEventHandlers ();
	// The timer that falls due first, not later than `limit`; ties go to the earlier registration.
	Timer* nextDueTimer (std::uint64_t limit);

	std::uint64_t now_ = 0;
	std::uint64_t nextTimerId_ = 1;
	std::vector<Timer> timers_;
	std::vector<EventHandler> eventHandlers_;
	std::vector<Task> tasks_;
};

} // namespace bw3host
