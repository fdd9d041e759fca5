#pragma once
// The main-thread run loop a Linux host offers (from the host context or from an open view's
// IPlugFrame). Timers may be added before any run loop is known; they start with the first one.

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

#include <vector>

namespace Steinberg {

class HostRunLoop
{
public:
	static HostRunLoop& instance ();

	// Offers the run loop that the given host object (context or plug frame) answers, if any.
	void attachFrom (FUnknown* hostObject);
	void detachFrom (FUnknown* hostObject);
	void attach (Linux::IRunLoop* loop);
	void detach (Linux::IRunLoop* loop);

	void addTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds);
	void removeTimer (Linux::ITimerHandler* handler);

	Linux::IRunLoop* current () const;

private:
	HostRunLoop () = default;

	struct Offer
	{
		IPtr<Linux::IRunLoop> loop;
		int uses;
	};
	struct TimerEntry
	{
		Linux::ITimerHandler* handler;
		Linux::TimerInterval milliseconds;
		Linux::IRunLoop* registeredWith;
	};

	void registerPendingTimers ();

	std::vector<Offer> offers;
	std::vector<TimerEntry> timers;
};

} // namespace Steinberg
