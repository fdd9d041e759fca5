#pragma once
// The main-thread run loop of one plug-in instance. The host may offer one in the context it gives
// to initialize; when it does not, the instance's open view ticks instead: the view registers a
// timer on its plug frame's run loop and sends a tick message over the instance's connection for
// every period (RunLoopTicker). Nothing here is shared between instances, and no run loop that a
// view was given is ever used outside that view.

#include "steppedrunloop.h"

#include "base/source/fobject.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <vector>

namespace Steinberg {

namespace RunLoopTicks {
// Message ids and attribute of the ticks; the source tells views of one instance apart.
constexpr const char* kTick = "RunLoopTick";
constexpr const char* kWithdrawn = "RunLoopWithdrawn";
constexpr const char* kSource = "Source";
constexpr Linux::TimerInterval kPeriodMs = 10;
} // namespace RunLoopTicks

class HostRunLoop
{
public:
	HostRunLoop () = default;
	// Timers must be removed before their run loop goes; those left are taken off the host's loop.
	~HostRunLoop ();
	HostRunLoop (const HostRunLoop&) = delete;
	HostRunLoop& operator= (const HostRunLoop&) = delete;

	// Uses the run loop that the host context answers, if any, until detach.
	void attachFrom (FUnknown* hostContext);
	void detach ();
	Linux::IRunLoop* current () const { return loop.get (); }

	// Handles a tick or a withdrawal sent by a view of this instance: ticks drive the timers while
	// the host context offers no run loop. Only one view's ticks count at a time. True when the
	// message was one of these.
	bool receive (Vst::IMessage* message);

	void addTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds);
	void removeTimer (Linux::ITimerHandler* handler);

private:
	struct TimerEntry
	{
		IPtr<Linux::ITimerHandler> handler;
		Linux::TimerInterval milliseconds;
		bool registered;
	};

	// The host's loop while it offers one, else the loop that the ticks step.
	Linux::IRunLoop& running () { return loop ? *loop : static_cast<Linux::IRunLoop&> (ticked); }
	void registerTimers ();
	void unregisterTimers ();

	static constexpr int32 kForeignTicksBeforeSwitch = 3;

	IPtr<Linux::IRunLoop> loop;
	SteppedRunLoop ticked;
	std::vector<TimerEntry> timers;
	int64 tickSource {0};
	int32 foreignTicks {0};
};

} // namespace Steinberg
