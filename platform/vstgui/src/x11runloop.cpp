#include "vstgui/lib/platform/linux/x11runloop.h"

#include <algorithm>
#include <vector>

namespace VSTGUI {
namespace X11 {

namespace {

// Every registration the toolkit made, so that it can move to whichever loop is installed.
struct Registry
{
	struct EventRegistration
	{
		int fd;
		IEventHandler* handler;
	};
	struct TimerRegistration
	{
		uint64_t intervalMs;
		ITimerHandler* handler;
	};

	std::shared_ptr<IRunLoop> loop;
	int initCount {0};
	std::vector<EventRegistration> eventHandlers;
	std::vector<TimerRegistration> timers;

	static Registry& instance ()
	{
		static Registry registry;
		return registry;
	}
};

} // namespace

void RunLoop::init (const std::shared_ptr<IRunLoop>& runLoop)
{
	auto& r = Registry::instance ();
	if (!runLoop)
		return;
	if (r.initCount++ > 0)
		return;
	r.loop = runLoop;
	for (const auto& e : r.eventHandlers)
		r.loop->registerEventHandler (e.fd, e.handler);
	for (const auto& t : r.timers)
		r.loop->registerTimer (t.intervalMs, t.handler);
}

void RunLoop::exit ()
{
	auto& r = Registry::instance ();
	if (r.initCount == 0 || --r.initCount > 0)
		return;
	for (const auto& e : r.eventHandlers)
		r.loop->unregisterEventHandler (e.handler);
	for (const auto& t : r.timers)
		r.loop->unregisterTimer (t.handler);
	r.loop.reset ();
}

IRunLoop* RunLoop::get ()
{
	return Registry::instance ().loop.get ();
}

void RunLoop::registerEventHandler (int fd, IEventHandler* handler)
{
	auto& r = Registry::instance ();
	r.eventHandlers.push_back ({fd, handler});
	if (r.loop)
		r.loop->registerEventHandler (fd, handler);
}

void RunLoop::unregisterEventHandler (IEventHandler* handler)
{
	auto& r = Registry::instance ();
	const auto it = std::find_if (r.eventHandlers.begin (), r.eventHandlers.end (),
	                              [handler] (const auto& e) { return e.handler == handler; });
	if (it == r.eventHandlers.end ())
		return;
	r.eventHandlers.erase (it);
	if (r.loop)
		r.loop->unregisterEventHandler (handler);
}

void RunLoop::registerTimer (uint64_t intervalMs, ITimerHandler* handler)
{
	auto& r = Registry::instance ();
	r.timers.push_back ({intervalMs, handler});
	if (r.loop)
		r.loop->registerTimer (intervalMs, handler);
}

void RunLoop::unregisterTimer (ITimerHandler* handler)
{
	auto& r = Registry::instance ();
	const auto it =
	    std::find_if (r.timers.begin (), r.timers.end (), [handler] (const auto& t) { return t.handler == handler; });
	if (it == r.timers.end ())
		return;
	r.timers.erase (it);
	if (r.loop)
		r.loop->unregisterTimer (handler);
}

} // namespace X11
} // namespace VSTGUI
