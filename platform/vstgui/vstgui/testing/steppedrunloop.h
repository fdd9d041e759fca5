#pragma once

#include "../lib/platform/linux/x11runloop.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace VSTGUI {
namespace Testing {

// A run loop whose time only moves when the test says so. advance() fires the timers that fall due,
// in time order; event handlers run when their file descriptor is readable (checked without waiting).
class SteppedRunLoop : public X11::IRunLoop
{
public:
	bool registerEventHandler (int fd, X11::IEventHandler* handler) override;
	bool unregisterEventHandler (X11::IEventHandler* handler) override;
	bool registerTimer (uint64_t intervalMs, X11::ITimerHandler* handler) override;
	bool unregisterTimer (X11::ITimerHandler* handler) override;

	// Moves time forward, firing due timers and then polling the event handlers.
	void advance (uint64_t milliseconds);
	// Runs the handlers of readable descriptors; returns how many ran.
	int pollEvents ();
	uint64_t now () const { return currentTime; }
	size_t timerCount () const { return timers.size (); }
	size_t eventHandlerCount () const { return eventHandlers.size (); }

private:
	struct Timer
	{
		X11::ITimerHandler* handler;
		uint64_t interval;
		uint64_t due;
	};
	struct EventHandler
	{
		int fd;
		X11::IEventHandler* handler;
	};
	std::vector<Timer> timers;
	std::vector<EventHandler> eventHandlers;
	uint64_t currentTime {0};
};

} // namespace Testing
} // namespace VSTGUI
