/*
 * Bridges the toolkit's run-loop interface to an SDK Linux::IRunLoop. Each toolkit handler is
 * wrapped in a reference-counted SDK handler, and a map from handler to wrapper is kept for each
 * kind. Unregistering looks up the wrapper, detaches it so that later host calls reach nothing,
 * and unregisters it from the host. The destructor does the same for every entry still in either
 * map.
 */
#include "x11runloopadapter.h"

#include "base/source/fobject.h"

namespace Steinberg {

namespace {
template <class Handler>
class Wrapper : public FObject
{
public:
	explicit Wrapper (Handler* h)
	: handler (h)
	{}
	// Holds the toolkit handler as a plain pointer; clearing it turns every later callback into a
	// no-op.
	void detach () { handler = nullptr; }

protected:
	Handler* handler;
};
} // namespace

class X11RunLoopAdapter::EventHandler
: public Wrapper<VSTGUI::X11::IEventHandler>
, public Linux::IEventHandler
{
public:
	using Wrapper::Wrapper;
	// The descriptor argument is ignored; the toolkit handler reads its own event source.
	void PLUGIN_API onFDIsSet (Linux::FileDescriptor) override
	{
		if (handler)
			handler->onEvent ();
	}
	OBJ_METHODS (EventHandler, FObject)
	DEFINE_INTERFACES
	DEF_INTERFACE (Linux::IEventHandler)
	END_DEFINE_INTERFACES (FObject)
	REFCOUNT_METHODS (FObject)
};

class X11RunLoopAdapter::TimerHandler
: public Wrapper<VSTGUI::X11::ITimerHandler>
, public Linux::ITimerHandler
{
public:
	using Wrapper::Wrapper;
	void PLUGIN_API onTimer () override
	{
		if (handler)
			handler->onTimer ();
	}
	OBJ_METHODS (TimerHandler, FObject)
	DEFINE_INTERFACES
	DEF_INTERFACE (Linux::ITimerHandler)
	END_DEFINE_INTERFACES (FObject)
	REFCOUNT_METHODS (FObject)
};

X11RunLoopAdapter::X11RunLoopAdapter (Linux::IRunLoop* runLoop)
: host (runLoop)
{}

X11RunLoopAdapter::~X11RunLoopAdapter () noexcept
{
	for (auto& entry : eventHandlers)
		withdraw (*entry.second);
	for (auto& entry : timers)
		withdraw (*entry.second);
}

bool X11RunLoopAdapter::registerEventHandler (int fd, VSTGUI::X11::IEventHandler* handler)
{
	auto wrapper = owned (new EventHandler (handler));
	// The wrapper is recorded only when the host accepts it. Otherwise the owned pointer releases
	// it when this function returns.
	if (host->registerEventHandler (wrapper, fd) != kResultTrue)
		return false;
	eventHandlers[handler] = wrapper;
	return true;
}

bool X11RunLoopAdapter::unregisterEventHandler (VSTGUI::X11::IEventHandler* handler)
{
	return withdrawFrom (eventHandlers, handler);
}

bool X11RunLoopAdapter::registerTimer (uint64_t intervalMs, VSTGUI::X11::ITimerHandler* handler)
{
	auto wrapper = owned (new TimerHandler (handler));
	// Same pattern as for event handlers: map only on success.
	if (host->registerTimer (wrapper, intervalMs) != kResultTrue)
		return false;
	timers[handler] = wrapper;
	return true;
}

bool X11RunLoopAdapter::unregisterTimer (VSTGUI::X11::ITimerHandler* handler) { return withdrawFrom (timers, handler); }

void X11RunLoopAdapter::withdraw (EventHandler& wrapper)
{
	wrapper.detach ();
	host->unregisterEventHandler (&wrapper);
}

void X11RunLoopAdapter::withdraw (TimerHandler& wrapper)
{
	wrapper.detach ();
	host->unregisterTimer (&wrapper);
}

template <class Map, class Handler>
bool X11RunLoopAdapter::withdrawFrom (Map& map, Handler* handler)
{
	const auto it = map.find (handler);
	if (it == map.end ())
		return false;
	// The wrapper is copied out before the erase, so it stays alive while it is detached and
	// unregistered. A handler that is not in the map gives false.
	const auto wrapper = it->second;
	map.erase (it);
	withdraw (*wrapper);
	return true;
}

} // namespace Steinberg
