#include "timer.h"

#include "hostrunloop.h"

namespace Steinberg {
namespace {

// What the run loop holds on to. It is a separate object so that the run loop's reference does not
// keep the timer alive: releasing the timer unregisters it.
class TimerHandler
: public FObject
, public Linux::ITimerHandler
{
public:
	TimerHandler (Timer* owner, ITimerCallback* cb)
	: timer (owner)
	, callback (cb)
	{}

	void detach () { callback = nullptr; }

	void PLUGIN_API onTimer () override
	{
		if (callback)
			callback->onTimer (timer);
	}

	OBJ_METHODS (TimerHandler, FObject)
	DEFINE_INTERFACES
	DEF_INTERFACE (Linux::ITimerHandler)
	END_DEFINE_INTERFACES (FObject)
	REFCOUNT_METHODS (FObject)

private:
	Timer* timer;
	ITimerCallback* callback;
};

class RunLoopTimer : public Timer
{
public:
	RunLoopTimer (ITimerCallback* callback, uint32 intervalMilliseconds, HostRunLoop& loop)
	: runLoop (loop)
	, handler (owned (new TimerHandler (this, callback)))
	{
		runLoop.addTimer (handler, intervalMilliseconds);
	}
	~RunLoopTimer () override { stop (); }

	void stop () override
	{
		if (!handler)
			return;
		handler->detach ();
		runLoop.removeTimer (handler);
		handler = nullptr;
	}

private:
	HostRunLoop& runLoop;
	IPtr<TimerHandler> handler;
};

} // namespace

Timer* Timer::create (ITimerCallback* callback, uint32 intervalMilliseconds, HostRunLoop& runLoop)
{
	if (!callback || intervalMilliseconds == 0)
		return nullptr;
	return new RunLoopTimer (callback, intervalMilliseconds, runLoop);
}

} // namespace Steinberg
