#pragma once

#include <cstdint>
#include <memory>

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

// The toolkit's access to the installed run loop. Registrations made while none is installed are
// kept and handed to the next one; exit() takes them back so that they survive a loop change.
struct RunLoop
{
	// Installs the loop on the first call; later calls only count (the first loop stays).
	static void init (const std::shared_ptr<IRunLoop>& runLoop);
	// Undoes one init; the last one uninstalls the loop.
	static void exit ();
	static IRunLoop* get ();

	static void registerEventHandler (int fd, IEventHandler* handler);
	static void unregisterEventHandler (IEventHandler* handler);
	static void registerTimer (uint64_t intervalMs, ITimerHandler* handler);
	static void unregisterTimer (ITimerHandler* handler);
};

} // namespace X11
} // namespace VSTGUI
