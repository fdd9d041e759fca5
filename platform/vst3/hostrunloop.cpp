#include "hostrunloop.h"

#include <algorithm>
#include <cstring>

namespace Steinberg {

HostRunLoop::~HostRunLoop () { detach (); }

void HostRunLoop::attachFrom (FUnknown* hostContext)
{
	detach ();
	if (!hostContext)
		return;
	FUnknownPtr<Linux::IRunLoop> offered (hostContext);
	if (!offered)
		return;
	loop = offered;
	registerTimers ();
}

void HostRunLoop::detach ()
{
	if (!loop)
		return;
	for (auto& timer : timers)
	{
		if (timer.registered)
			loop->unregisterTimer (timer.handler);
		timer.registered = false;
	}
	loop = nullptr;
}

void HostRunLoop::addTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
	if (!handler)
		return;
	timers.push_back ({IPtr<Linux::ITimerHandler> (handler), milliseconds, false, 0});
	registerTimers ();
}

void HostRunLoop::removeTimer (Linux::ITimerHandler* handler)
{
	const auto timer = std::find_if (timers.begin (), timers.end (),
	                                 [handler] (const TimerEntry& t) { return t.handler.get () == handler; });
	if (timer == timers.end ())
		return;
	const IPtr<Linux::ITimerHandler> keep = timer->handler;
	const bool registered = timer->registered;
	timers.erase (timer);
	if (registered && loop)
		loop->unregisterTimer (handler);
}

void HostRunLoop::registerTimers ()
{
	if (!loop)
		return;
	for (auto& timer : timers)
		if (!timer.registered)
			timer.registered = loop->registerTimer (timer.handler, timer.milliseconds) == kResultOk;
}

bool HostRunLoop::receive (Vst::IMessage* message)
{
	const char* id = message ? message->getMessageID () : nullptr;
	if (!id)
		return false;
	const bool isTick = std::strcmp (id, RunLoopTicks::kTick) == 0;
	if (!isTick && std::strcmp (id, RunLoopTicks::kWithdrawn) != 0)
		return false;
	Vst::IAttributeList* attributes = message->getAttributes ();
	int64 source = 0;
	if (!attributes || attributes->getInt (RunLoopTicks::kSource, source) != kResultOk || source == 0)
		return true;
	if (!isTick)
	{
		if (source == tickSource)
			tickSource = 0;
		return true;
	}
	// A view whose withdrawal never arrived stops counting once another view ticks on its own.
	if (tickSource == 0 || (source != tickSource && ++foreignTicks > kForeignTicksBeforeSwitch))
		tickSource = source;
	if (source == tickSource)
	{
		foreignTicks = 0;
		tick (source);
	}
	return true;
}

void HostRunLoop::tick (int64 source)
{
	if (loop)
		return;
	// A timer may remove itself or others while it runs: fire a copy, each only if still there.
	std::vector<IPtr<Linux::ITimerHandler>> due;
	for (auto& timer : timers)
	{
		timer.sinceLastTick += RunLoopTicks::kPeriodMs;
		if (timer.sinceLastTick < timer.milliseconds)
			continue;
		timer.sinceLastTick = 0;
		due.push_back (timer.handler);
	}
	for (const auto& handler : due)
	{
		const bool stillThere = std::any_of (timers.begin (), timers.end (),
		                                     [&] (const TimerEntry& t) { return t.handler.get () == handler.get (); });
		if (stillThere && tickSource == source)
			handler->onTimer ();
	}
}

} // namespace Steinberg
