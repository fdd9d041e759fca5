#include "idlerunloop.h"

#include <algorithm>
#include <poll.h>

namespace Steinberg {
namespace Vst {

namespace {
Vst2IdleRunLoop* sharedLoop = nullptr;

template <typename Entry, typename Handler>
tresult removeHandler (std::vector<Entry>& entries, Handler* handler)
{
	const auto end =
	    std::remove_if (entries.begin (), entries.end (), [handler] (const Entry& e) { return e.handler == handler; });
	if (end == entries.end ())
		return kResultFalse;
	entries.erase (end, entries.end ());
	return kResultTrue;
}
} // namespace

IPtr<Vst2IdleRunLoop> Vst2IdleRunLoop::shared ()
{
	if (sharedLoop)
		return IPtr<Vst2IdleRunLoop> (sharedLoop);
	sharedLoop = new Vst2IdleRunLoop;
	return owned (sharedLoop);
}

Vst2IdleRunLoop::~Vst2IdleRunLoop ()
{
	if (sharedLoop == this)
		sharedLoop = nullptr;
}

void Vst2IdleRunLoop::idle (Clock::time_point now)
{
	// A handler may unregister itself or others while it runs: hold this loop while it works.
	const IPtr<Vst2IdleRunLoop> keepAlive (this);
	pollEventHandlers ();
	fireDueTimers (now);
}

void Vst2IdleRunLoop::pollEventHandlers ()
{
	const std::vector<EventHandler> handlers = eventHandlers;
	for (const EventHandler& entry : handlers)
	{
		pollfd descriptor {entry.fd, POLLIN, 0};
		if (::poll (&descriptor, 1, 0) > 0)
			entry.handler->onFDIsSet (entry.fd);
	}
}

void Vst2IdleRunLoop::fireDueTimers (Clock::time_point now)
{
	// Each timer fires at most once per idle call: a host that idles rarely gets no bursts.
	std::vector<IPtr<Linux::ITimerHandler>> due;
	for (Timer& timer : timers)
	{
		if (timer.due > now)
			continue;
		due.push_back (timer.handler);
		timer.due = std::max (timer.due + timer.period, now);
	}
	for (const auto& handler : due)
	{
		const bool stillRegistered =
		    std::any_of (timers.begin (), timers.end (), [&] (const Timer& t) { return t.handler == handler; });
		if (stillRegistered)
			handler->onTimer ();
	}
}

tresult PLUGIN_API Vst2IdleRunLoop::registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
	if (!handler)
		return kInvalidArgument;
	eventHandlers.push_back ({IPtr<Linux::IEventHandler> (handler), fd});
	return kResultTrue;
}

tresult PLUGIN_API Vst2IdleRunLoop::unregisterEventHandler (Linux::IEventHandler* handler)
{
	return removeHandler (eventHandlers, handler);
}

tresult PLUGIN_API Vst2IdleRunLoop::registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
	if (!handler || milliseconds == 0)
		return kInvalidArgument;
	const Clock::duration period = std::chrono::milliseconds (milliseconds);
	timers.push_back ({IPtr<Linux::ITimerHandler> (handler), period, Clock::now () + period});
	return kResultTrue;
}

tresult PLUGIN_API Vst2IdleRunLoop::unregisterTimer (Linux::ITimerHandler* handler)
{
	return removeHandler (timers, handler);
}

tresult PLUGIN_API Vst2IdleRunLoop::queryInterface (const TUID queriedIid, void** obj)
{
	if (FUnknownPrivate::iidEqual (queriedIid, Linux::IRunLoop::iid) ||
	    FUnknownPrivate::iidEqual (queriedIid, FUnknown::iid))
	{
		addRef ();
		*obj = static_cast<Linux::IRunLoop*> (this);
		return kResultOk;
	}
	*obj = nullptr;
	return kNoInterface;
}

} // namespace Vst
} // namespace Steinberg
