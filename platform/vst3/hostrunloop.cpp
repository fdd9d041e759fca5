/*
 * Keeps an instance's timers on one loop at a time: the host's run loop while attached, else an
 * internal stepped loop that tick messages advance. Each entry remembers whether it is registered
 * on the current loop. Switching loops therefore unregisters everything, swaps the loop, then
 * registers everything again.
 */
#include "hostrunloop.h"

#include <algorithm>
#include <cstring>

namespace Steinberg {

HostRunLoop::~HostRunLoop () { unregisterTimers (); }

void HostRunLoop::attachFrom (FUnknown* hostContext)
{
	detach ();
	if (!hostContext)
		return;
	FUnknownPtr<Linux::IRunLoop> offered (hostContext);
	if (!offered)
		return;
	// After detach the timers sit on the ticked loop; this takes them off it so they land on the
	// host's.
	unregisterTimers ();
	loop = offered;
	registerTimers ();
}

void HostRunLoop::detach ()
{
	if (!loop)
		return;
	unregisterTimers ();
	loop = nullptr;
	registerTimers ();
}

void HostRunLoop::addTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
	if (!handler)
		return;
	timers.push_back ({IPtr<Linux::ITimerHandler> (handler), milliseconds, false});
	registerTimers ();
}

void HostRunLoop::removeTimer (Linux::ITimerHandler* handler)
{
	const auto timer = std::find_if (timers.begin (), timers.end (),
	                                 [handler] (const TimerEntry& t) { return t.handler.get () == handler; });
	if (timer == timers.end ())
		return;
	// keep holds the handler alive past the erase, so the unregister call still gets a live
	// object.
	const IPtr<Linux::ITimerHandler> keep = timer->handler;
	const bool registered = timer->registered;
	timers.erase (timer);
	if (registered)
		running ().unregisterTimer (handler);
}

void HostRunLoop::registerTimers ()
{
	for (auto& timer : timers)
		if (!timer.registered)
			timer.registered = running ().registerTimer (timer.handler, timer.milliseconds) == kResultTrue;
}

void HostRunLoop::unregisterTimers ()
{
	for (auto& timer : timers)
	{
		if (timer.registered)
			running ().unregisterTimer (timer.handler);
		timer.registered = false;
	}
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
	// E.g. the current source is silent and another view ticks: its first three ticks raise
	// foreignTicks to 3 and are dropped, and the fourth (4 > 3) takes over and counts. Any tick of
	// the current source resets the count.
	if (source == tickSource)
	{
		foreignTicks = 0;
		// With a host loop attached, ticks still choose a source but drive nothing.
		if (!loop)
			ticked.advance (RunLoopTicks::kPeriodMs);
	}
	return true;
}

} // namespace Steinberg
