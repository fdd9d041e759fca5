#pragma once

#include "vstguibase.h"

#include <functional>
#include <memory>

namespace VSTGUI {

namespace X11 {
class RunLoop;
}

// A repeating timer on the run loop of the frame that holds its view: a view's timer belongs to the
// editor the view is shown in, whichever plug-in instance that is. A running timer fires while its
// view is in a frame that has a run loop; it waits while it is not and starts again when it is.
class CVSTGUITimer : public CBaseObject
{
public:
	using CallbackFunc = std::function<void (CVSTGUITimer*)>;

	// The timer notifies timerObject with kMsgTimer; it does not hold a reference to it. When
	// timerObject is a view, that view is the timer's view.
	CVSTGUITimer (CBaseObject* timerObject, uint32_t fireTime = 100, bool doStart = false);
	CVSTGUITimer (const CallbackFunc& callback, uint32_t fireTime = 100, bool doStart = true);
	CVSTGUITimer (const CVSTGUITimer&) = delete;
	CVSTGUITimer& operator= (const CVSTGUITimer&) = delete;
	~CVSTGUITimer () noexcept override;

	virtual bool start ();
	virtual bool stop ();
	virtual bool setFireTime (uint32_t newFireTime);
	uint32_t getFireTime () const { return fireTime; }
	bool isRunning () const { return running; }
	// The view whose frame's run loop drives the timer (not referenced; null for none).
	void setView (CView* view);
	CView* getView () const { return timerView; }

	static IdStringPtr kMsgTimer;

private:
	class Handler;
	void fire ();
	void bind ();
	void unbind ();

	uint32_t fireTime;
	CBaseObject* timerObject {nullptr};
	CallbackFunc callbackFunc;
	std::unique_ptr<Handler> handler;
	CView* timerView {nullptr};
	std::weak_ptr<X11::RunLoop> boundLoop;
	bool running {false};
};

} // namespace VSTGUI
