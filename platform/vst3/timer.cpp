#include "timer.h"

#include "hostrunloop.h"

namespace Steinberg {
namespace {

class RunLoopTimer : public Timer, public Linux::ITimerHandler
{
public:
	RunLoopTimer (ITimerCallback* cb, uint32 intervalMilliseconds) : callback (cb)
	{
		HostRunLoop::instance ().addTimer (this, intervalMilliseconds);
	}
	~RunLoopTimer () override { stop (); }

	void stop () override
	{
		if (!callback)
			return;
		callback = nullptr;
		HostRunLoop::instance ().removeTimer (this);
	}

	void PLUGIN_API onTimer () override
	{
		if (callback)
			callback->onTimer (this);
	}

	OBJ_METHODS (RunLoopTimer, Timer)
	DEFINE_INTERFACES
		DEF_INTERFACE (Linux::ITimerHandler)
	END_DEFINE_INTERFACES (Timer)
	REFCOUNT_METHODS (Timer)

private:
	ITimerCallback* callback;
};

} // namespace

Timer* Timer::create (ITimerCallback* callback, uint32 intervalMilliseconds)
{
	if (!callback || intervalMilliseconds == 0)
		return nullptr;
	return new RunLoopTimer (callback, intervalMilliseconds);
}

} // namespace Steinberg
