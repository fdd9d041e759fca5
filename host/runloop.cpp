/*
 * Implements the Linux IRunLoop that plug-ins use to register descriptor handlers and timers, with
 * a clock that moves only when advance is called. advance first pumps, then fires each due timer
 * in order of due time; it sets now_ to that timer's due time and pumps after each callback, and
 * finally leaves now_ at the target. pump runs the posted tasks and then polls the registered
 * descriptors without blocking.
 */
#include "host/runloop.h"

#include <poll.h>

#include <algorithm>

namespace bw3host {

using namespace Steinberg;

RunLoop::~RunLoop () = default;

// Queries for FUnknown and for IRunLoop both return the IRunLoop pointer; any other query gets
// null and kNoInterface.
tresult PLUGIN_API RunLoop::queryInterface (const TUID queriedIid, void** obj)
{
	QUERY_INTERFACE (queriedIid, obj, FUnknown::iid, Linux::IRunLoop)
	QUERY_INTERFACE (queriedIid, obj, Linux::IRunLoop::iid, Linux::IRunLoop)
	*obj = nullptr;
	return kNoInterface;
}

// Registering the same handler again adds a separate entry; unregistering it removes every entry
// for that handler.
tresult PLUGIN_API RunLoop::registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
	if (!handler || fd < 0)
		return kInvalidArgument;
	eventHandlers_.push_back ({handler, fd});
	return kResultTrue;
}

tresult PLUGIN_API RunLoop::unregisterEventHandler (Linux::IEventHandler* handler)
{
	const auto before = eventHandlers_.size ();
	eventHandlers_.erase (std::remove_if (eventHandlers_.begin (), eventHandlers_.end (),
	                                      [handler] (const EventHandler& entry) { return entry.handler == handler; }),
	                      eventHandlers_.end ());
	// kInvalidArgument tells the caller that the handler was not registered.
	return eventHandlers_.size () != before ? kResultTrue : kInvalidArgument;
}

tresult PLUGIN_API RunLoop::registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
	if (!handler)
		return kInvalidArgument;
	// A zero period would fire forever within one step.
	const std::uint64_t period = std::max<std::uint64_t> (milliseconds, 1);
	// The first firing comes one period after the stepped time: a 30 ms timer registered at now_
	// 100 is due at 130.
	timers_.push_back ({nextTimerId_++, handler, period, now_ + period});
	return kResultTrue;
}

tresult PLUGIN_API RunLoop::unregisterTimer (Linux::ITimerHandler* handler)
{
	const auto before = timers_.size ();
	timers_.erase (std::remove_if (timers_.begin (), timers_.end (),
	                               [handler] (const Timer& timer) { return timer.handler == handler; }),
	               timers_.end ());
	return timers_.size () != before ? kResultTrue : kInvalidArgument;
}

void RunLoop::post (Task task) { tasks_.push_back (std::move (task)); }

void RunLoop::runTasks ()
{
	// Tasks posted while these run wait for the next turn, so a task that posts itself cannot spin.
	std::vector<Task> current;
	current.swap (tasks_);
	for (Task& task : current)
		task ();
}

void RunLoop::pollEventHandlers ()
{
	if (eventHandlers_.empty ())
		return;
	std::vector<pollfd> descriptors;
	for (const EventHandler& entry : eventHandlers_)
		descriptors.push_back ({entry.fd, POLLIN, 0});
	// A timeout of zero only checks readiness and never blocks; a failed or empty poll just
	// returns.
	if (::poll (descriptors.data (), descriptors.size (), 0) <= 0)
		return;
	// Handlers may unregister themselves or others while they run: call each ready one only if it
	// is still registered.
	std::vector<EventHandler> ready;
	// descriptors[i] still matches eventHandlers_[i], because no handler has run since the array
	// was built.
	for (size_t i = 0; i < descriptors.size (); ++i)
		if (descriptors[i].revents & (POLLIN | POLLHUP | POLLERR))
			ready.push_back (eventHandlers_[i]);
	for (const EventHandler& entry : ready)
	{
		const bool stillRegistered =
		    std::any_of (eventHandlers_.begin (), eventHandlers_.end (),
		                 [&entry] (const EventHandler& e) { return e.handler == entry.handler && e.fd == entry.fd; });
		if (stillRegistered)
			entry.handler->onFDIsSet (entry.fd);
	}
}

void RunLoop::pump ()
{
	runTasks ();
	pollEventHandlers ();
}

RunLoop::Timer* RunLoop::nextDueTimer (std::uint64_t limit)
{
	// Returns the earliest timer due at or before limit. The strict comparison makes ties go to
	// the earlier registration, so timers due at the same time fire in registration order.
	Timer* next = nullptr;
	for (Timer& timer : timers_)
		if (timer.due <= limit && (!next || timer.due < next->due))
			next = &timer;
	return next;
}

void RunLoop::advance (std::uint64_t milliseconds)
{
	const std::uint64_t target = now_ + milliseconds;
	pump ();
	// A timer fires once for each due time reached within the step: advancing 100 ms from 0 with a
	// 30 ms timer fires it at 30, 60 and 90.
	while (Timer* timer = nextDueTimer (target))
	{
		now_ = timer->due;
		// The next due time is set before the callback, so a pump inside or after it cannot fire
		// the same timer again for this time.
		timer->due += timer->period;
		// The callback may (un)register timers and so move the vector: keep the handler alive.
		const IPtr<Linux::ITimerHandler> handler = timer->handler;
		handler->onTimer ();
		pump ();
	}
	// now_ lands on the target even when no timer is due then, so the next advance counts from
	// there.
	now_ = target;
}

} // namespace bw3host
