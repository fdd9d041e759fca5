#pragma once
// The toolkit's run loop on top of a Linux::IRunLoop (a plug frame's, or a host's): what a frame
// needs to register its X11 event source and its timers wherever it runs. Every toolkit handler gets
// an SDK handler object. An unregistered wrapper forgets its handler, so a host that calls it late
// reaches nothing, and the adapter takes whatever is left off the loop when it goes.

#include "vstgui/lib/platform/linux/x11runloop.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

#include <map>

namespace Steinberg {

class X11RunLoopAdapter : public VSTGUI::X11::IRunLoop
{
public:
	// runLoop must outlive the adapter.
	explicit X11RunLoopAdapter (Linux::IRunLoop* runLoop);
	~X11RunLoopAdapter () noexcept override;
	X11RunLoopAdapter (const X11RunLoopAdapter&) = delete;
	X11RunLoopAdapter& operator= (const X11RunLoopAdapter&) = delete;

	bool registerEventHandler (int fd, VSTGUI::X11::IEventHandler* handler) override;
	bool unregisterEventHandler (VSTGUI::X11::IEventHandler* handler) override;
	bool registerTimer (uint64_t intervalMs, VSTGUI::X11::ITimerHandler* handler) override;
	bool unregisterTimer (VSTGUI::X11::ITimerHandler* handler) override;

private:
	class EventHandler;
	class TimerHandler;

	void withdraw (EventHandler& wrapper);
	void withdraw (TimerHandler& wrapper);
	template <class Map, class Handler>
	bool withdrawFrom (Map& map, Handler* handler);

	IPtr<Linux::IRunLoop> host;
	std::map<VSTGUI::X11::IEventHandler*, IPtr<EventHandler>> eventHandlers;
	std::map<VSTGUI::X11::ITimerHandler*, IPtr<TimerHandler>> timers;
};

} // namespace Steinberg
