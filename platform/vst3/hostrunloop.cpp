#include "hostrunloop.h"

#include <algorithm>

namespace Steinberg {

HostRunLoop& HostRunLoop::instance ()
{
	static HostRunLoop runLoop;
	return runLoop;
}

void HostRunLoop::attachFrom (FUnknown* hostObject)
{
	if (!hostObject)
		return;
	FUnknownPtr<Linux::IRunLoop> loop (hostObject);
	if (loop)
		attach (loop);
}

void HostRunLoop::detachFrom (FUnknown* hostObject)
{
	if (!hostObject)
		return;
	FUnknownPtr<Linux::IRunLoop> loop (hostObject);
	if (loop)
		detach (loop);
}

void HostRunLoop::attach (Linux::IRunLoop* loop)
{
	if (!loop)
		return;
	auto offer = std::find_if (offers.begin (), offers.end (),
	                           [loop] (const Offer& o) { return o.loop.get () == loop; });
	if (offer != offers.end ())
		++offer->uses;
	else
		offers.push_back ({IPtr<Linux::IRunLoop> (loop), 1});
	registerPendingTimers ();
}

void HostRunLoop::detach (Linux::IRunLoop* loop)
{
	auto offer = std::find_if (offers.begin (), offers.end (),
	                           [loop] (const Offer& o) { return o.loop.get () == loop; });
	if (offer == offers.end () || --offer->uses > 0)
		return;
	for (auto& timer : timers)
	{
		if (timer.registeredWith != loop)
			continue;
		loop->unregisterTimer (timer.handler);
		timer.registeredWith = nullptr;
	}
	offers.erase (offer);
	registerPendingTimers ();
}

Linux::IRunLoop* HostRunLoop::current () const
{
	return offers.empty () ? nullptr : offers.front ().loop.get ();
}

void HostRunLoop::addTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
	timers.push_back ({handler, milliseconds, nullptr});
	registerPendingTimers ();
}

void HostRunLoop::removeTimer (Linux::ITimerHandler* handler)
{
	auto timer = std::find_if (timers.begin (), timers.end (),
	                           [handler] (const TimerEntry& t) { return t.handler == handler; });
	if (timer == timers.end ())
		return;
	if (timer->registeredWith)
		timer->registeredWith->unregisterTimer (handler);
	timers.erase (timer);
}

void HostRunLoop::registerPendingTimers ()
{
	Linux::IRunLoop* loop = current ();
	if (!loop)
		return;
	for (auto& timer : timers)
	{
		if (timer.registeredWith)
			continue;
		if (loop->registerTimer (timer.handler, timer.milliseconds) == kResultOk)
			timer.registeredWith = loop;
	}
}

} // namespace Steinberg
