#include "steppedrunloop.h"

#include <poll.h>

#include <algorithm>

namespace Steinberg {

SteppedRunLoop::~SteppedRunLoop () = default;

tresult PLUGIN_API SteppedRunLoop::queryInterface (const TUID queriedIid, void** obj)
{
	QUERY_INTERFACE (queriedIid, obj, FUnknown::iid, Linux::IRunLoop)
	QUERY_INTERFACE (queriedIid, obj, Linux::IRunLoop::iid, Linux::IRunLoop)
	*obj = nullptr;
	return kNoInterface;
}

tresult PLUGIN_API SteppedRunLoop::registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
	if (!handler || fd < 0)
		return kInvalidArgument;
	eventHandlers.push_back ({handler, fd});
	return kResultTrue;
}

tresult PLUGIN_API SteppedRunLoop::unregisterEventHandler (Linux::IEventHandler* handler)
{
	const auto before = eventHandlers.size ();
	eventHandlers.erase (std::remove_if (eventHandlers.begin (), eventHandlers.end (),
	                                     [handler] (const EventHandler& entry) { return entry.handler == handler; }),
	                     eventHandlers.end ());
	return eventHandlers.size () != before ? kResultTrue : kInvalidArgument;
}

tresult PLUGIN_API SteppedRunLoop::registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
	if (!handler)
		return kInvalidArgument;
	// A zero period would fire forever within one step.
	const std::uint64_t period = std::max<std::uint64_t> (milliseconds, 1);
	timers.push_back ({handler, period, now + period});
	return kResultTrue;
}

tresult PLUGIN_API SteppedRunLoop::unregisterTimer (Linux::ITimerHandler* handler)
{
	const auto before = timers.size ();
	timers.erase (std::remove_if (timers.begin (), timers.end (),
	                              [handler] (const Timer& timer) { return timer.handler == handler; }),
	              timers.end ());
	return timers.size () != before ? kResultTrue : kInvalidArgument;
}

void SteppedRunLoop::post (Task task) { tasks.push_back (std::move (task)); }

void SteppedRunLoop::runTasks ()
{
	// Tasks posted while these run wait for the next turn, so a task that posts itself cannot spin.
	std::vector<Task> current;
	current.swap (tasks);
	for (Task& task : current)
		task ();
	// The list's room goes back for the next turn's tasks, which then need no new list.
	current.clear ();
	if (tasks.empty ())
		tasks.swap (current);
}

void SteppedRunLoop::pollEventHandlers ()
{
	if (eventHandlers.empty ())
		return;
	std::vector<pollfd> descriptors;
	for (const EventHandler& entry : eventHandlers)
		descriptors.push_back ({entry.fd, POLLIN, 0});
	if (::poll (descriptors.data (), descriptors.size (), 0) <= 0)
		return;
	// Handlers may unregister themselves or others while they run: call each ready one only if it
	// is still registered.
	std::vector<EventHandler> ready;
	for (size_t i = 0; i < descriptors.size (); ++i)
		if (descriptors[i].revents & (POLLIN | POLLHUP | POLLERR))
			ready.push_back (eventHandlers[i]);
	for (const EventHandler& entry : ready)
	{
		const bool stillRegistered =
		    std::any_of (eventHandlers.begin (), eventHandlers.end (),
		                 [&entry] (const EventHandler& e) { return e.handler == entry.handler && e.fd == entry.fd; });
		if (stillRegistered)
			entry.handler->onFDIsSet (entry.fd);
	}
}

void SteppedRunLoop::pump ()
{
	runTasks ();
	pollEventHandlers ();
}

SteppedRunLoop::Timer* SteppedRunLoop::nextDueTimer (std::uint64_t limit)
{
	Timer* next = nullptr;
	for (Timer& timer : timers)
		if (timer.due <= limit && (!next || timer.due < next->due))
			next = &timer;
	return next;
}

void SteppedRunLoop::advance (std::uint64_t milliseconds, MissedPeriods missed)
{
	const std::uint64_t target = now + milliseconds;
	pump ();
	while (Timer* timer = nextDueTimer (target))
	{
		now = timer->due;
		timer->due += timer->period;
		if (missed == MissedPeriods::kFireOnce && timer->due <= target)
			timer->due += (target - timer->due) / timer->period * timer->period + timer->period;
		// The callback may (un)register timers and so move the vector: keep the handler alive.
		const IPtr<Linux::ITimerHandler> handler = timer->handler;
		handler->onTimer ();
		pump ();
	}
	now = target;
}

} // namespace Steinberg
