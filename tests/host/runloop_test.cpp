/*
 * Tests for RunLoop, whose clock is moved forward by advance. Timers fire at their due times in
 * time order, and the clock reads each due time during the callback. Posted tasks run on pump and
 * around timers. Readable descriptors reach their event handlers both on pump and between timer
 * calls. Registering a handler takes a reference, and unregistering gives it back.
 */
#include "host/runloop.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace bw3host {
namespace {

using namespace Steinberg;

// A timer handler that logs "name@time" and may run an action when it fires; reference counted
// like a plug-in's, so the test sees that the run loop keeps and gives back its reference.
class LoggingTimer : public Linux::ITimerHandler
{
public:
	// Keeps a reference to the run loop so it can read the clock when it fires, so the loop must
	// outlive every call.
	LoggingTimer (const RunLoop& runLoop, std::vector<std::string>& log, std::string name)
	: runLoop_ (runLoop)
	, log_ (log)
	, name_ (std::move (name))
	{}

	void PLUGIN_API onTimer () override
	{
		// The logged time is the loop's clock during the call, which the tests show equals the due
		// time, for example fast@20 while advancing from 10 to 50.
		log_.push_back (name_ + "@" + std::to_string (runLoop_.nowMilliseconds ()));
		if (action)
			action ();
	}

	tresult PLUGIN_API queryInterface (const TUID, void** obj) override
	{
		*obj = nullptr;
		return kNoInterface;
	}
	uint32 PLUGIN_API addRef () override { return ++references; }
	// Counting only: the timers live on the stack, and the tests compare against the starting 1.
	uint32 PLUGIN_API release () override { return --references; }

	std::function<void ()> action;
	uint32 references = 1;

private:
	const RunLoop& runLoop_;
	std::vector<std::string>& log_;
	std::string name_;
};

class CountingEventHandler : public Linux::IEventHandler
{
public:
	void PLUGIN_API onFDIsSet (Linux::FileDescriptor fd) override
	{
		char byte;
		// Reads until read stops returning a byte, which needs a non-blocking descriptor, as each
		// test sets up. One call may consume several bytes.
		while (::read (fd, &byte, 1) == 1)
			++bytesRead;
		++calls;
	}
	tresult PLUGIN_API queryInterface (const TUID, void** obj) override
	{
		*obj = nullptr;
		return kNoInterface;
	}
	// Fixed counts that do not track references, so no test checks them for this handler.
	uint32 PLUGIN_API addRef () override { return 1; }
	uint32 PLUGIN_API release () override { return 1; }

	int calls = 0;
	int bytesRead = 0;
};

TEST (HostRunLoop, TimersFireInTimeOrderAndSeveralTimesPerLongStep)
{
	RunLoop runLoop;
	std::vector<std::string> log;
	LoggingTimer fast (runLoop, log, "fast");
	LoggingTimer slow (runLoop, log, "slow");
	ASSERT_EQ (runLoop.registerTimer (&fast, 10), kResultTrue);
	ASSERT_EQ (runLoop.registerTimer (&slow, 25), kResultTrue);

	runLoop.advance (9);
	EXPECT_TRUE (log.empty ());
	runLoop.advance (1);
	EXPECT_EQ (log, (std::vector<std::string> {"fast@10"}));
	log.clear ();
	// Advancing 40 from 10 reaches 50, firing fast every 10 ms and slow at 25 and 50.
	runLoop.advance (40);
	// Ties go to the earlier registration.
	EXPECT_EQ (log, (std::vector<std::string> {"fast@20", "slow@25", "fast@30", "fast@40", "fast@50", "slow@50"}));
	EXPECT_EQ (runLoop.nowMilliseconds (), 50u);

	EXPECT_EQ (fast.references, 2u) << "the run loop holds a reference while registered";
	EXPECT_EQ (runLoop.unregisterTimer (&fast), kResultTrue);
	EXPECT_EQ (fast.references, 1u);
	// A second unregister finds nothing and is refused.
	EXPECT_EQ (runLoop.unregisterTimer (&fast), kInvalidArgument);
	log.clear ();
	// With fast gone, advancing from 50 to 100 fires slow at 75 and 100 only.
	runLoop.advance (50);
	EXPECT_EQ (log, (std::vector<std::string> {"slow@75", "slow@100"}));
	runLoop.unregisterTimer (&slow);
}

TEST (HostRunLoop, TimerCallbacksMayUnregisterAndRegisterTimers)
{
	RunLoop runLoop;
	std::vector<std::string> log;
	LoggingTimer once (runLoop, log, "once");
	LoggingTimer late (runLoop, log, "late");
	once.action = [&] () {
		runLoop.unregisterTimer (&once);
		runLoop.registerTimer (&late, 5);
	};
	runLoop.registerTimer (&once, 10);
	// At 10, once unregisters itself and registers late with a 5 ms period counted from then, so
	// late fires at 15, 20, 25 and 30 within the same advance.
	runLoop.advance (30);
	EXPECT_EQ (log, (std::vector<std::string> {"once@10", "late@15", "late@20", "late@25", "late@30"}));
	EXPECT_EQ (runLoop.timerCount (), 1u);
	runLoop.unregisterTimer (&late);
	EXPECT_EQ (late.references, 1u);
	EXPECT_EQ (once.references, 1u);
}

TEST (HostRunLoop, RejectsNullHandlersAndTreatsAZeroPeriodAsOneMillisecond)
{
	RunLoop runLoop;
	EXPECT_EQ (runLoop.registerTimer (nullptr, 10), kInvalidArgument);
	EXPECT_EQ (runLoop.registerEventHandler (nullptr, 0), kInvalidArgument);
	std::vector<std::string> log;
	LoggingTimer busy (runLoop, log, "busy");
	// Period 0 is taken as 1 ms, so advancing 3 fires three times.
	runLoop.registerTimer (&busy, 0);
	runLoop.advance (3);
	EXPECT_EQ (log, (std::vector<std::string> {"busy@1", "busy@2", "busy@3"}));
	runLoop.unregisterTimer (&busy);
}

TEST (HostRunLoop, PostedTasksRunOnPumpAndAroundTimersInOrder)
{
	RunLoop runLoop;
	std::vector<std::string> log;
	LoggingTimer timer (runLoop, log, "timer");
	timer.action = [&] () { runLoop.post ([&] () { log.push_back ("task from timer"); }); };
	runLoop.registerTimer (&timer, 10);

	runLoop.post ([&] () { log.push_back ("first"); });
	runLoop.post ([&] () {
		log.push_back ("second");
		runLoop.post ([&] () { log.push_back ("posted while running"); });
	});
	EXPECT_EQ (runLoop.pendingTaskCount (), 2u);
	// A task posted while pump runs waits for a later pass, so this pump logs only the first two.
	runLoop.pump ();
	EXPECT_EQ (log, (std::vector<std::string> {"first", "second"}));
	// advance first runs the leftover task, then the timer at 10, then the task that timer posted,
	// all within this call.
	runLoop.advance (10);
	EXPECT_EQ (log,
	           (std::vector<std::string> {"first", "second", "posted while running", "timer@10", "task from timer"}));
	runLoop.unregisterTimer (&timer);
}

TEST (HostRunLoop, EventHandlersRunWhenTheirDescriptorIsReadable)
{
	int fds[2];
	ASSERT_EQ (::pipe (fds), 0);
	RunLoop runLoop;
	CountingEventHandler handler;
	ASSERT_EQ (runLoop.registerEventHandler (&handler, fds[0]), kResultTrue);
	::fcntl (fds[0], F_SETFL, O_NONBLOCK);

	runLoop.pump ();
	EXPECT_EQ (handler.calls, 0);
	ASSERT_EQ (::write (fds[1], "xy", 2), 2);
	runLoop.pump ();
	EXPECT_EQ (handler.calls, 1);
	EXPECT_EQ (handler.bytesRead, 2);
	ASSERT_EQ (::write (fds[1], "z", 1), 1);
	// advance also checks descriptors, so the byte written before it is handled without a pump.
	runLoop.advance (10);
	EXPECT_EQ (handler.calls, 2);

	EXPECT_EQ (runLoop.unregisterEventHandler (&handler), kResultTrue);
	ASSERT_EQ (::write (fds[1], "z", 1), 1);
	// Once unregistered, the handler is not called even though the descriptor is readable.
	runLoop.pump ();
	EXPECT_EQ (handler.calls, 2);
	::close (fds[0]);
	::close (fds[1]);
}

// A host idling late fires each timer once, keeping its phase, instead of catching up in a burst.
TEST (HostRunLoop, ALateStepCanFireEachTimerOnceInItsPhase)
{
	RunLoop runLoop;
	std::vector<std::string> log;
	LoggingTimer fast (runLoop, log, "fast");
	LoggingTimer slow (runLoop, log, "slow");
	runLoop.registerTimer (&fast, 10);
	runLoop.registerTimer (&slow, 25);

	// With kFireOnce, advancing to 47 fires fast once for its missed times 10 to 40 and slow once
	// at 25. Both next due times stay on their grids, at 50.
	runLoop.advance (47, RunLoop::MissedPeriods::kFireOnce);
	EXPECT_EQ (log, (std::vector<std::string> {"fast@10", "slow@25"}));
	log.clear ();
	// Advancing 5 reaches 52, past both due times at 50.
	runLoop.advance (5, RunLoop::MissedPeriods::kFireOnce);
	EXPECT_EQ (log, (std::vector<std::string> {"fast@50", "slow@50"}));
	log.clear ();
	// In the default mode, advancing 10 reaches 62 and fires fast at 60; slow is next due at 75.
	runLoop.advance (10);
	EXPECT_EQ (log, (std::vector<std::string> {"fast@60"}));
	runLoop.unregisterTimer (&fast);
	runLoop.unregisterTimer (&slow);
}

// Timers and descriptors on one loop: what a timer writes is read before the next timer fires.
TEST (HostRunLoop, DescriptorHandlersRunBetweenTimerCalls)
{
	int fds[2];
	ASSERT_EQ (::pipe (fds), 0);
	::fcntl (fds[0], F_SETFL, O_NONBLOCK);
	RunLoop runLoop;
	std::vector<std::string> log;
	LoggingTimer writer (runLoop, log, "write");
	writer.action = [&] () { ASSERT_EQ (::write (fds[1], "x", 1), 1); };
	CountingEventHandler reader;
	runLoop.registerTimer (&writer, 10);
	runLoop.registerEventHandler (&reader, fds[0]);
	LoggingTimer checker (runLoop, log, "check");
	checker.action = [&] () { log.push_back ("read " + std::to_string (reader.bytesRead)); };
	runLoop.registerTimer (&checker, 10);

	// Both timers are due at 10 and 20, and writer fires first because it was registered first.
	// The reader drains the byte before checker runs, so checker logs the running total.
	runLoop.advance (20);
	EXPECT_EQ (log, (std::vector<std::string> {"write@10", "check@10", "read 1", "write@20", "check@20", "read 2"}));
	EXPECT_EQ (reader.calls, 2);
	runLoop.unregisterTimer (&writer);
	runLoop.unregisterTimer (&checker);
	runLoop.unregisterEventHandler (&reader);
	::close (fds[0]);
	::close (fds[1]);
}

} // namespace
} // namespace bw3host
