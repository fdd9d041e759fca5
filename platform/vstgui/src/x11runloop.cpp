/*
 * Keeps its own list of every event handler and timer and mirrors each registration onto the
 * installed IRunLoop. Registrations made while no loop is installed reach the next loop that is
 * installed. Replacing the loop or destroying the wrapper unregisters all of them from the old
 * loop.
 */
#include "vstgui/lib/platform/linux/x11runloop.h"

#include <algorithm>

namespace VSTGUI {
namespace X11 {

RunLoop::~RunLoop () noexcept { withdrawAll (); }

void RunLoop::install (std::shared_ptr<IRunLoop> runLoop)
{
	// Reinstalling the same loop returns early; otherwise withdrawAll would unregister everything
	// only to register it again.
	if (runLoop == loop)
		return;
	withdrawAll ();
	loop = std::move (runLoop);
	if (!loop)
		return;
	for (const auto& e : eventHandlers)
		loop->registerEventHandler (e.fd, e.handler);
	for (const auto& t : timers)
		loop->registerTimer (t.intervalMs, t.handler);
}

void RunLoop::withdrawAll ()
{
	if (!loop)
		return;
	for (const auto& e : eventHandlers)
		loop->unregisterEventHandler (e.handler);
	for (const auto& t : timers)
		loop->unregisterTimer (t.handler);
	// With no loop, later register and unregister calls update only the lists.
	loop.reset ();
}

void RunLoop::registerEventHandler (int fd, IEventHandler* handler)
{
	// Duplicates are not checked: registering a handler twice keeps two entries, and unregistering
	// removes only the first.
	eventHandlers.push_back ({fd, handler});
	if (loop)
		loop->registerEventHandler (fd, handler);
}

void RunLoop::unregisterEventHandler (IEventHandler* handler)
{
	const auto it = std::find_if (eventHandlers.begin (), eventHandlers.end (),
	                              [handler] (const auto& e) { return e.handler == handler; });
	if (it == eventHandlers.end ())
		return;
	eventHandlers.erase (it);
	if (loop)
		loop->unregisterEventHandler (handler);
}

void RunLoop::registerTimer (uint64_t intervalMs, ITimerHandler* handler)
{
	timers.push_back ({intervalMs, handler});
	if (loop)
		loop->registerTimer (intervalMs, handler);
}

void RunLoop::unregisterTimer (ITimerHandler* handler)
{
	const auto it =
	    std::find_if (timers.begin (), timers.end (), [handler] (const auto& t) { return t.handler == handler; });
	if (it == timers.end ())
		return;
	timers.erase (it);
	if (loop)
		loop->unregisterTimer (handler);
}

} // namespace X11
} // namespace VSTGUI
