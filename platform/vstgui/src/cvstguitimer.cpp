#include "vstgui/lib/cvstguitimer.h"

#include "vstgui/lib/platform/linux/x11runloop.h"

namespace VSTGUI {

IdStringPtr CVSTGUITimer::kMsgTimer = "timer fired";

class CVSTGUITimer::Handler : public X11::ITimerHandler
{
public:
	explicit Handler (CVSTGUITimer& owner) : timer (owner) {}
	void onTimer () override { timer.fire (); }

private:
	CVSTGUITimer& timer;
};

CVSTGUITimer::CVSTGUITimer (CBaseObject* object, uint32_t time, bool doStart)
: fireTime (time), timerObject (object), handler (std::make_unique<Handler> (*this))
{
	if (doStart)
		start ();
}

CVSTGUITimer::CVSTGUITimer (const CallbackFunc& callback, uint32_t time, bool doStart)
: fireTime (time), callbackFunc (callback), handler (std::make_unique<Handler> (*this))
{
	if (doStart)
		start ();
}

CVSTGUITimer::~CVSTGUITimer () noexcept
{
	stop ();
}

bool CVSTGUITimer::start ()
{
	if (running)
		return false;
	running = true;
	X11::RunLoop::registerTimer (fireTime, handler.get ());
	return true;
}

bool CVSTGUITimer::stop ()
{
	if (!running)
		return false;
	running = false;
	X11::RunLoop::unregisterTimer (handler.get ());
	return true;
}

bool CVSTGUITimer::setFireTime (uint32_t newFireTime)
{
	if (newFireTime == fireTime)
		return false;
	fireTime = newFireTime;
	if (running)
	{
		stop ();
		start ();
	}
	return true;
}

void CVSTGUITimer::fire ()
{
	SharedPointer<CVSTGUITimer> self (this);
	if (timerObject)
		timerObject->notify (this, kMsgTimer);
	else if (callbackFunc)
		callbackFunc (this);
}

} // namespace VSTGUI
