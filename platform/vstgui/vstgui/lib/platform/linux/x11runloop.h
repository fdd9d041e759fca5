#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace VSTGUI {
namespace X11 {

class IEventHandler
{
public:
	virtual ~IEventHandler () noexcept = default;
	virtual void onEvent () = 0;
};

class ITimerHandler
{
public:
	virtual ~ITimerHandler () noexcept = default;
	virtual void onTimer () = 0;
};

// The host's main-thread loop: file-descriptor handlers and repeating timers.
class IRunLoop
{
public:
	virtual ~IRunLoop () noexcept = default;
	virtual bool registerEventHandler (int fd, IEventHandler* handler) = 0;
	virtual bool unregisterEventHandler (IEventHandler* handler) = 0;
	virtual bool registerTimer (uint64_t intervalMs, ITimerHandler* handler) = 0;
	virtual bool unregisterTimer (ITimerHandler* handler) = 0;
};

// The run loop of one frame, used by its window and by the timers of its views. Each frame has its
// own: editors of several plug-in instances run on the loops their hosts gave them. Registrations
// made while no loop is installed are kept and handed to the next one; installing another loop
// (or none) moves them, so nothing stays on a loop that was taken away.
class RunLoop
{
public:
	RunLoop () = default;
	~RunLoop () noexcept;
	RunLoop (const RunLoop&) = delete;
	RunLoop& operator= (const RunLoop&) = delete;

	void install (std::shared_ptr<IRunLoop> runLoop);
	IRunLoop* get () const { return loop.get (); }

	void registerEventHandler (int fd, IEventHandler* handler);
	void unregisterEventHandler (IEventHandler* handler);
	void registerTimer (uint64_t intervalMs, ITimerHandler* handler);
	void unregisterTimer (ITimerHandler* handler);

private:
	struct EventRegistration
	{
		int fd;
		IEventHandler* handler;
	};
	struct TimerRegistration
	{
		uint64_t intervalMs;
		ITimerHandler* handler;
	};

	void withdrawAll ();

	std::shared_ptr<IRunLoop> loop;
	std::vector<EventRegistration> eventHandlers;
	std::vector<TimerRegistration> timers;
};

} // namespace X11
} // namespace VSTGUI
