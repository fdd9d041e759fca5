// Timers on the host's run loop: they start with the first run loop offered and survive it going.

#include "hostrunloop.h"
#include "timer.h"

#include "host/runloop.h"

#include <gtest/gtest.h>

namespace {

using namespace Steinberg;

class CountingCallback : public ITimerCallback
{
public:
	void onTimer (Timer*) override { ++ticks; }
	int ticks = 0;
};

TEST (HostRunLoop, TimerCreatedBeforeARunLoopStartsWithTheFirstOne)
{
	CountingCallback callback;
	IPtr<Timer> timer = owned (Timer::create (&callback, 10));
	ASSERT_TRUE (timer);

	bw3host::RunLoop runLoop;
	runLoop.advance (50);
	EXPECT_EQ (callback.ticks, 0);

	HostRunLoop::instance ().attach (&runLoop);
	EXPECT_EQ (runLoop.timerCount (), 1u);
	runLoop.advance (50);
	EXPECT_EQ (callback.ticks, 5);

	timer->stop ();
	EXPECT_EQ (runLoop.timerCount (), 0u);
	runLoop.advance (50);
	EXPECT_EQ (callback.ticks, 5);
	HostRunLoop::instance ().detach (&runLoop);
}

TEST (HostRunLoop, TimersMoveToTheNextRunLoopWhenTheirsIsWithdrawn)
{
	bw3host::RunLoop first;
	bw3host::RunLoop second;
	HostRunLoop& registry = HostRunLoop::instance ();
	registry.attach (&first);
	registry.attach (&first);
	registry.attach (&second);

	CountingCallback callback;
	IPtr<Timer> timer = owned (Timer::create (&callback, 10));
	EXPECT_EQ (first.timerCount (), 1u);

	registry.detach (&first);
	EXPECT_EQ (first.timerCount (), 1u) << "still offered once more";
	registry.detach (&first);
	EXPECT_EQ (first.timerCount (), 0u);
	EXPECT_EQ (second.timerCount (), 1u);
	second.advance (20);
	EXPECT_EQ (callback.ticks, 2);

	registry.detach (&second);
	EXPECT_EQ (second.timerCount (), 0u);
	EXPECT_EQ (registry.current (), nullptr);
}

TEST (HostRunLoop, ReleasingATimerUnregistersIt)
{
	bw3host::RunLoop runLoop;
	HostRunLoop::instance ().attach (&runLoop);
	CountingCallback callback;
	Timer* timer = Timer::create (&callback, 10);
	EXPECT_EQ (runLoop.timerCount (), 1u);
	timer->release ();
	EXPECT_EQ (runLoop.timerCount (), 0u);
	HostRunLoop::instance ().detach (&runLoop);
}

TEST (HostRunLoop, RefusesTimersWithoutCallbackOrInterval)
{
	CountingCallback callback;
	EXPECT_EQ (Timer::create (nullptr, 10), nullptr);
	EXPECT_EQ (Timer::create (&callback, 0), nullptr);
}

} // namespace
