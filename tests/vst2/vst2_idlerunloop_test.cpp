// The adapter's run loop, stepped by the host's idle calls.

#include "idlerunloop.h"

#include <gtest/gtest.h>

namespace {

using namespace Steinberg;
using Vst::Vst2IdleRunLoop;
using namespace std::chrono_literals;

// Counts onTimer calls. addRef and release always return 1 and never delete, so the timer can live
// on the stack while the loop holds its address; queryInterface clears the out pointer and offers
// no interface.
class CountingTimer : public Linux::ITimerHandler
{
public:
	void PLUGIN_API onTimer () override { ++calls; }
	tresult PLUGIN_API queryInterface (const TUID, void** obj) override
	{
		*obj = nullptr;
		return kNoInterface;
	}
	uint32 PLUGIN_API addRef () override { return 1; }
	uint32 PLUGIN_API release () override { return 1; }
	int calls = 0;
};

TEST (Vst2IdleRunLoop, ALateIdleFiresATimerOnce)
{
	const auto loop = Vst2IdleRunLoop::shared ();
	const auto start = Vst2IdleRunLoop::Clock::now ();
	CountingTimer timer;
	// A 100 ms timer registered on the loop that shared() hands out. It is unregistered at the end
	// so the next user of that loop does not call into a dead object.
	ASSERT_EQ (loop->loop ().registerTimer (&timer, 100), kResultTrue);
	loop->idle (start + 1s);
	EXPECT_EQ (timer.calls, 1) << "ten periods passed, no burst";
	// Idling again at the same instant fires nothing, because no time has passed since the last
	// firing.
	loop->idle (start + 1s);
	EXPECT_EQ (timer.calls, 1);
	// Moving on 200 ms past the last idle adds only one call, never one per elapsed period.
	loop->idle (start + 1200ms);
	EXPECT_EQ (timer.calls, 2);
	loop->idle (start);
	EXPECT_EQ (timer.calls, 2) << "time does not run back";
	loop->loop ().unregisterTimer (&timer);
}

// shared() hands every caller the same instance as long as some shared_ptr still holds it.
TEST (Vst2IdleRunLoop, EffectsShareTheLoopWhileAnyLives)
{
	auto first = Vst2IdleRunLoop::shared ();
	const auto second = Vst2IdleRunLoop::shared ();
	EXPECT_EQ (first, second);
	const std::weak_ptr<Vst2IdleRunLoop> watched = first;
	// Dropping the first holder leaves the second holding it, so the loop lives on and a later
	// shared() returns that same loop.
	first.reset ();
	EXPECT_FALSE (watched.expired ());
	EXPECT_EQ (Vst2IdleRunLoop::shared (), second);
}

} // namespace
