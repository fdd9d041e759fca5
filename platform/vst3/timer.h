#pragma once
// A repeating main-thread timer on the run loop of one plug-in instance.

#include "base/source/fobject.h"

namespace Steinberg {

class HostRunLoop;
class Timer;

class ITimerCallback
{
public:
	virtual ~ITimerCallback () = default;
	virtual void onTimer (Timer* timer) = 0;
};

class Timer : public FObject
{
public:
	// Fires on runLoop, which must outlive the timer: at once when it has a run loop, else as soon
	// as it gets one.
	static Timer* create (ITimerCallback* callback, uint32 intervalMilliseconds, HostRunLoop& runLoop);

	virtual void stop () = 0;

	OBJ_METHODS (Timer, FObject)
};

} // namespace Steinberg
