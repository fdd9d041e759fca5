/*
 * Runs a repeating timer on the run loop of the frame that holds the timer's view, and on each
 * tick either notifies the target object with kMsgTimer or calls the callback. The nested Handler
 * is both the loop's timer handler and a listener on the view, so start, stop, attach and removal
 * all end in bind or unbind. A registration exists only while the timer runs and its view sits in
 * a frame, and boundLoop records which loop holds it, so a repeated bind does nothing.
 */
#include "vstgui/lib/cvstguitimer.h"

#include "vstgui/lib/cframe.h"
#include "vstgui/lib/iviewlistener.h"
#include "vstgui/lib/platform/linux/x11runloop.h"

namespace VSTGUI {

IdStringPtr CVSTGUITimer::kMsgTimer = "timer fired";

class CVSTGUITimer::Handler
: public X11::ITimerHandler
, public IViewListener
{
public:
	explicit Handler (CVSTGUITimer& owner)
	: timer (owner)
	{}
	void onTimer () override { timer.fire (); }
	void viewAttached (CView*) override { timer.bind (); }
	void viewRemoved (CView*) override { timer.unbind (); }
	void viewWillDelete (CView*) override
	{
		timer.unbind ();
		// Clearing the pointer keeps later setView and bind calls from touching the deleted view.
		timer.timerView = nullptr;
	}

private:
	CVSTGUITimer& timer;
};

CVSTGUITimer::CVSTGUITimer (CBaseObject* object, uint32_t time, bool doStart)
: fireTime (time)
, timerObject (object)
, handler (std::make_unique<Handler> (*this))
{
	// Only a view target ties the timer to a view; another object, like a callback timer, leaves
	// timerView null and nothing is registered until setView supplies a view in a frame.
	setView (dynamic_cast<CView*> (object));
	if (doStart)
		start ();
}

CVSTGUITimer::CVSTGUITimer (const CallbackFunc& callback, uint32_t time, bool doStart)
: fireTime (time)
, callbackFunc (callback)
, handler (std::make_unique<Handler> (*this))
{
	if (doStart)
		start ();
}

CVSTGUITimer::~CVSTGUITimer () noexcept
{
	stop ();
	// Also removes the handler from the view's listeners, since the handler dies with the timer.
	setView (nullptr);
}

void CVSTGUITimer::setView (CView* view)
{
	if (view == timerView)
		return;
	unbind ();
	if (timerView)
		timerView->unregisterViewListener (handler.get ());
	timerView = view;
	if (timerView)
		timerView->registerViewListener (handler.get ());
	bind ();
}

bool CVSTGUITimer::start ()
{
	if (running)
		return false;
	running = true;
	bind ();
	return true;
}

bool CVSTGUITimer::stop ()
{
	if (!running)
		return false;
	unbind ();
	running = false;
	return true;
}

void CVSTGUITimer::bind ()
{
	CFrame* frame = timerView ? timerView->getFrame () : nullptr;
	if (!running || !frame || !boundLoop.expired ())
		return;
	boundLoop = frame->getRunLoop ();
	frame->getRunLoop ()->registerTimer (fireTime, handler.get ());
}

void CVSTGUITimer::unbind ()
{
	if (auto loop = boundLoop.lock ())
		loop->unregisterTimer (handler.get ());
	boundLoop.reset ();
}

bool CVSTGUITimer::setFireTime (uint32_t newFireTime)
{
	if (newFireTime == fireTime)
		return false;
	fireTime = newFireTime;
	if (running)
	{
		// Restarting re-registers, as the loop takes the interval only at registration.
		stop ();
		start ();
	}
	return true;
}

void CVSTGUITimer::fire ()
{
	// Holds a reference for the whole call, so a notify or callback that releases the timer does
	// not destroy it mid-call.
	SharedPointer<CVSTGUITimer> self (this);
	if (timerObject)
		timerObject->notify (this, kMsgTimer);
	else if (callbackFunc)
		callbackFunc (this);
}

} // namespace VSTGUI
