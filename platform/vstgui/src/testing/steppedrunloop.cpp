/*
 * A run loop for tests whose clock moves only when advance is called: timers fire in due order
 * against that virtual time, and event handlers run only for descriptors that poll reports
 * readable at that moment. Nothing blocks or sleeps, so a test chooses exactly when ticks and
 * input happen.
 */
#include "vstgui/testing/steppedrunloop.h"

#include <poll.h>

#include <algorithm>

namespace VSTGUI {
namespace Testing {

bool SteppedRunLoop::registerEventHandler (int fd, X11::IEventHandler* handler)
{
	// Duplicates are kept; each unregister removes one match.
	eventHandlers.push_back ({fd, handler});
	return true;
}

bool SteppedRunLoop::unregisterEventHandler (X11::IEventHandler* handler)
{
	const auto it = std::find_if (eventHandlers.begin (), eventHandlers.end (),
	                              [handler] (const EventHandler& e) { return e.handler == handler; });
	if (it == eventHandlers.end ())
		return false;
	eventHandlers.erase (it);
	return true;
}

bool SteppedRunLoop::registerTimer (uint64_t intervalMs, X11::ITimerHandler* handler)
{
	// A zero interval would leave due unchanged and keep advance looping forever, so it is raised
	// to 1 ms.
	const uint64_t interval = std::max<uint64_t> (intervalMs, 1);
	timers.push_back ({handler, interval, currentTime + interval});
	return true;
}

bool SteppedRunLoop::unregisterTimer (X11::ITimerHandler* handler)
{
	const auto it =
	    std::find_if (timers.begin (), timers.end (), [handler] (const Timer& t) { return t.handler == handler; });
	if (it == timers.end ())
		return false;
	timers.erase (it);
	return true;
}

void SteppedRunLoop::advance (uint64_t milliseconds)
{
	// A 16 ms timer registered at time 0 and advance(40) fires at 16 and 32, leaves its due at 48,
	// and the clock ends at 40.
	const uint64_t end = currentTime + milliseconds;
	while (true)
	{
		// The earliest due timer first; handlers may add or remove timers while they run.
		const auto next = std::min_element (timers.begin (), timers.end (),
		                                    [] (const Timer& a, const Timer& b) { return a.due < b.due; });
		if (next == timers.end () || next->due > end)
			break;
		currentTime = next->due;
		// Due moves before the handler runs, since the handler may erase timers and invalidate
		// next.
		next->due += next->interval;
		next->handler->onTimer ();
	}
	currentTime = end;
	pollEvents ();
}

int SteppedRunLoop::pollEvents ()
{
	int ran = 0;
	// Iterating a copy lets handlers register or unregister handlers during the pass.
	const auto handlers = eventHandlers;
	for (const auto& e : handlers)
	{
		// A zero timeout keeps the check from blocking.
		pollfd fd {e.fd, POLLIN, 0};
		if (::poll (&fd, 1, 0) <= 0 || !(fd.revents & POLLIN))
			continue;
		// Skip handlers that an earlier one removed.
		if (std::none_of (eventHandlers.begin (), eventHandlers.end (),
		                  [&] (const EventHandler& current) { return current.handler == e.handler; }))
			continue;
		e.handler->onEvent ();
		++ran;
	}
	return ran;
}

} // namespace Testing
} // namespace VSTGUI
