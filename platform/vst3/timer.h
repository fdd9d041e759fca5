#pragma once
// A repeating main-thread timer on the host's run loop.

#include "base/source/fobject.h"

namespace Steinberg {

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
	// Starts at once when the host has offered a run loop, else as soon as it does.
	static Timer* create (ITimerCallback* callback, uint32 intervalMilliseconds);

	virtual void stop () = 0;

	OBJ_METHODS (Timer, FObject)
};

} // namespace Steinberg
