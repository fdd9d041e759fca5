#pragma once

#include "vstguibase.h"

#include <functional>
#include <memory>

namespace VSTGUI {

// A repeating timer on the main-thread run loop. Before a run loop is installed a started timer
// waits and begins firing as soon as one is.
class CVSTGUITimer : public CBaseObject
{
public:
	using CallbackFunc = std::function<void (CVSTGUITimer*)>;

	// The timer notifies timerObject with kMsgTimer; it does not hold a reference to it.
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

	static IdStringPtr kMsgTimer;

private:
	class Handler;
	void fire ();

	uint32_t fireTime;
	CBaseObject* timerObject {nullptr};
	CallbackFunc callbackFunc;
	std::unique_ptr<Handler> handler;
	bool running {false};
};

} // namespace VSTGUI
