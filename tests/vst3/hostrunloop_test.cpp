// Timers of a plug-in instance run on that instance's run loop: its host context's, or the ticks
// of its own open view when the context offers none.

#include "audioeffect.h"
#include "hostrunloop.h"
#include "runloopticker.h"
#include "timer.h"

#include "host/hostcontext.h"
#include "host/runloop.h"

#include "public.sdk/source/vst/vsteditcontroller.h"

#include <gtest/gtest.h>

namespace {

using namespace Steinberg;

class CountingCallback : public ITimerCallback
{
public:
	// Counts every firing, whichever timer fires it.
	void onTimer (Timer*) override { ++ticks; }
	int ticks = 0;
};

TEST (HostRunLoop, TimerCreatedBeforeTheContextsLoopStartsWithIt)
{
	HostRunLoop instanceLoop;
	CountingCallback callback;
	// The timer is created while the instance loop has no host loop, so it waits unregistered.
	IPtr<Timer> timer = owned (Timer::create (&callback, 10, instanceLoop));
	ASSERT_TRUE (timer);

	bw3host::RunLoop hostLoop;
	hostLoop.advance (50);
	// The host loop does not yet know the timer, so advancing it fires nothing.
	EXPECT_EQ (callback.ticks, 0);

	bw3host::HostContext context (hostLoop, "test");
	instanceLoop.attachFrom (&context);
	EXPECT_EQ (instanceLoop.current (), &hostLoop);
	// Once attached, the waiting timer moves onto the host loop: 50 ms at a 10 ms period gives 5
	// ticks.
	hostLoop.advance (50);
	EXPECT_EQ (callback.ticks, 5);

	timer->stop ();
	// Stopping the timer takes it off the host loop, and further advancing fires nothing.
	EXPECT_EQ (hostLoop.timerCount (), 0u);
	hostLoop.advance (50);
	EXPECT_EQ (callback.ticks, 5);
}

TEST (HostRunLoop, EachInstanceKeepsItsOwnLoop)
{
	bw3host::RunLoop firstHostLoop;
	bw3host::RunLoop secondHostLoop;
	bw3host::HostContext firstContext (firstHostLoop, "first");
	bw3host::HostContext secondContext (secondHostLoop, "second");
	HostRunLoop first;
	HostRunLoop second;
	first.attachFrom (&firstContext);
	second.attachFrom (&secondContext);
	CountingCallback firstCallback;
	CountingCallback secondCallback;
	IPtr<Timer> firstTimer = owned (Timer::create (&firstCallback, 10, first));
	IPtr<Timer> secondTimer = owned (Timer::create (&secondCallback, 10, second));
	EXPECT_EQ (firstHostLoop.timerCount (), 1u);
	EXPECT_EQ (secondHostLoop.timerCount (), 1u);

	// Detaching one instance loop removes only its own timers from its host loop.
	first.detach ();
	EXPECT_EQ (firstHostLoop.timerCount (), 0u) << "a withdrawn loop keeps nothing";
	EXPECT_EQ (secondHostLoop.timerCount (), 1u) << "and takes nothing from another instance";
	secondHostLoop.advance (20);
	// 20 ms on the second loop gives 2 ticks for its timer and none for the first.
	EXPECT_EQ (secondCallback.ticks, 2);
	EXPECT_EQ (firstCallback.ticks, 0);
}

TEST (HostRunLoop, AContextWithoutLoopLeavesTimersWaiting)
{
	bw3host::RunLoop hostLoop;
	// The trailing false builds a context that offers no run loop.
	bw3host::HostContext context (hostLoop, "no loop", false);
	HostRunLoop instanceLoop;
	instanceLoop.attachFrom (&context);
	CountingCallback callback;
	IPtr<Timer> timer = owned (Timer::create (&callback, 10, instanceLoop));
	// With no loop to use, current() stays null and nothing reaches the host loop.
	EXPECT_EQ (instanceLoop.current (), nullptr);
	EXPECT_EQ (hostLoop.timerCount (), 0u);
}

TEST (HostRunLoop, ReleasingATimerUnregistersIt)
{
	bw3host::RunLoop hostLoop;
	bw3host::HostContext context (hostLoop, "test");
	HostRunLoop instanceLoop;
	instanceLoop.attachFrom (&context);
	CountingCallback callback;
	// The raw pointer from create is the only reference, so releasing it destroys the timer and
	// takes it off the loop.
	Timer* timer = Timer::create (&callback, 10, instanceLoop);
	EXPECT_EQ (hostLoop.timerCount (), 1u);
	timer->release ();
	EXPECT_EQ (hostLoop.timerCount (), 0u);
}

TEST (HostRunLoop, RefusesTimersWithoutCallbackOrInterval)
{
	HostRunLoop instanceLoop;
	CountingCallback callback;
	// A null callback or a zero interval yields nullptr and no timer.
	EXPECT_EQ (Timer::create (nullptr, 10, instanceLoop), nullptr);
	EXPECT_EQ (Timer::create (&callback, 0, instanceLoop), nullptr);
}

// A processor and a controller connected as a host connects them, in a host whose context offers
// no run loop: only a view's plug frame does.
class TickedInstance : public ::testing::Test
{
protected:
	// Both halves are initialised with a context that offers no loop and are connected both ways
	// before the timer is made, so the timer waits on the processor's run loop for view ticks.
	void SetUp () override
	{
		ASSERT_EQ (processor->initialize (&context), kResultOk);
		ASSERT_EQ (controller->initialize (&context), kResultOk);
		processor->connect (controller);
		controller->connect (processor);
		timer = owned (Timer::create (&callback, 10, processor->getRunLoop ()));
	}
	// Teardown runs in reverse order. The timer is dropped first while its loop still exists, then
	// the pair is disconnected and terminated.
	void TearDown () override
	{
		timer = nullptr;
		controller->disconnect (processor);
		processor->disconnect (controller);
		controller->terminate ();
		processor->terminate ();
	}

	bw3host::RunLoop hostLoop;
	bw3host::HostContext context {hostLoop, "no loop in the context", false};
	IPtr<Vst::AudioEffect> processor = owned (new Vst::AudioEffect ());
	IPtr<Vst::EditController> controller = owned (new Vst::EditController ());
	CountingCallback callback;
	IPtr<Timer> timer;
};

TEST_F (TickedInstance, AViewsTicksDriveTheProcessorsTimerUntilTheViewWithdraws)
{
	bw3host::RunLoop viewLoop;
	{
		// The ticker is started on the controller's view loop; its ticks drive the processor's
		// loop.
		RunLoopTicker ticker (controller);
		ticker.start (&viewLoop);
		viewLoop.advance (50);
		EXPECT_EQ (callback.ticks, 5);
	}
	// Leaving the scope destroys the ticker, which takes its own timer off the view loop.
	EXPECT_EQ (viewLoop.timerCount (), 0u) << "the view's loop is left as the view found it";
	viewLoop.advance (50);
	EXPECT_EQ (callback.ticks, 5);
}

TEST_F (TickedInstance, TwoViewsOfOneInstanceTickOnceAndTheSecondTakesOver)
{
	bw3host::RunLoop firstViewLoop;
	bw3host::RunLoop secondViewLoop;
	// Two tickers on one controller, both running over the same 50 ms.
	RunLoopTicker first (controller);
	RunLoopTicker second (controller);
	first.start (&firstViewLoop);
	second.start (&secondViewLoop);
	for (int i = 0; i < 5; ++i)
	{
		firstViewLoop.advance (10);
		secondViewLoop.advance (10);
	}
	// Ticks from both views still step the instance loop to 5 firings, not 10.
	EXPECT_EQ (callback.ticks, 5) << "the timer keeps its period";
	first.stop ();
	secondViewLoop.advance (30);
	// After the first view stops, the second view's 30 ms add 3 ticks, for 8.
	EXPECT_EQ (callback.ticks, 8);
}

TEST_F (TickedInstance, ALostWithdrawalDoesNotSilenceTheNextView)
{
	// Sends a tick message by hand: the tick ID plus a source attribute naming the view that
	// ticks.
	auto tick = [this] (int64 source) {
		IPtr<Vst::IMessage> message = owned (controller->allocateMessage ());
		message->setMessageID (RunLoopTicks::kTick);
		message->getAttributes ()->setInt (RunLoopTicks::kSource, source);
		controller->sendMessage (message);
	};
	// Source 1 ticks once and then never stops.
	tick (1);
	EXPECT_EQ (callback.ticks, 1);
	// The first view is gone without a word; the next one ticks alone.
	for (int i = 0; i < 10; ++i)
		tick (2);
	// Source 2's ten ticks must drive the timer even though source 1 never withdrew. A bound of 7
	// rather than 10 lets a few of its first ticks go unused.
	EXPECT_GE (callback.ticks, 7);
}

TEST_F (TickedInstance, TicksAreIgnoredWhileTheContextOffersALoop)
{
	bw3host::HostContext loopContext (hostLoop, "loop in the context");
	// The processor's loop now takes the host context's loop, so view ticks are ignored and the
	// timer follows the host loop.
	processor->getRunLoop ().attachFrom (&loopContext);
	bw3host::RunLoop viewLoop;
	RunLoopTicker ticker (controller);
	ticker.start (&viewLoop);
	viewLoop.advance (50);
	EXPECT_EQ (callback.ticks, 0);
	hostLoop.advance (50);
	EXPECT_EQ (callback.ticks, 5);
	// The loop is detached before loopContext goes out of scope.
	processor->getRunLoop ().detach ();
}

// Ticks step the instance's own loop, so a period that is not a whole number of ticks is kept on
// average: a 25 ms timer fires four times in 100 ms.
TEST_F (TickedInstance, TicksKeepPeriodsThatAreNoMultipleOfTheTick)
{
	CountingCallback slowCallback;
	// A 25 ms timer next to the fixture's 10 ms timer. 100 ms of view ticks fire them 10 and 4
	// times.
	IPtr<Timer> slow = owned (Timer::create (&slowCallback, 25, processor->getRunLoop ()));
	bw3host::RunLoop viewLoop;
	RunLoopTicker ticker (controller);
	ticker.start (&viewLoop);
	viewLoop.advance (100);
	EXPECT_EQ (callback.ticks, 10);
	EXPECT_EQ (slowCallback.ticks, 4);
}

TEST_F (TickedInstance, TimersGoBackToTheTicksWhenTheContextsLoopIsWithdrawn)
{
	bw3host::HostContext loopContext (hostLoop, "loop in the context");
	processor->getRunLoop ().attachFrom (&loopContext);
	// Attaching moves the fixture's waiting timer onto the host loop; detaching takes it off
	// again.
	EXPECT_EQ (hostLoop.timerCount (), 1u);
	processor->getRunLoop ().detach ();
	EXPECT_EQ (hostLoop.timerCount (), 0u);
	hostLoop.advance (50);
	EXPECT_EQ (callback.ticks, 0);

	bw3host::RunLoop viewLoop;
	RunLoopTicker ticker (controller);
	ticker.start (&viewLoop);
	viewLoop.advance (30);
	// After the detach the timer follows the view ticks again: 30 ms gives 3.
	EXPECT_EQ (callback.ticks, 3);
}

// Two instances without a loop in their context, each with its view: each view ticks its own.
TEST (HostRunLoop, EachViewTicksOnlyItsOwnInstance)
{
	// Sets up and tears down one processor and controller pair in the same order as the
	// TickedInstance fixture.
	struct Instance
	{
		explicit Instance (FUnknown* context)
		{
			processor->initialize (context);
			controller->initialize (context);
			processor->connect (controller);
			controller->connect (processor);
			timer = owned (Timer::create (&callback, 10, processor->getRunLoop ()));
		}
		~Instance ()
		{
			timer = nullptr;
			controller->disconnect (processor);
			processor->disconnect (controller);
			controller->terminate ();
			processor->terminate ();
		}
		IPtr<Vst::AudioEffect> processor = owned (new Vst::AudioEffect ());
		IPtr<Vst::EditController> controller = owned (new Vst::EditController ());
		CountingCallback callback;
		IPtr<Timer> timer;
	};
	bw3host::RunLoop hostLoop;
	// Both instances share one context that offers no loop, so each relies on its own view's
	// ticks.
	bw3host::HostContext context (hostLoop, "no loop in the context", false);
	Instance first (&context);
	Instance second (&context);
	bw3host::RunLoop firstViewLoop;
	bw3host::RunLoop secondViewLoop;
	RunLoopTicker firstView (first.controller);
	RunLoopTicker secondView (second.controller);
	firstView.start (&firstViewLoop);
	secondView.start (&secondViewLoop);

	firstViewLoop.advance (50);
	secondViewLoop.advance (20);
	// 50 ms on the first view gives 5 ticks and 20 ms on the second gives 2; neither view's ticks
	// reach the other instance.
	EXPECT_EQ (first.callback.ticks, 5);
	EXPECT_EQ (second.callback.ticks, 2);
	firstView.stop ();
	firstViewLoop.advance (50);
	secondViewLoop.advance (20);
	EXPECT_EQ (first.callback.ticks, 5);
	// Once the first view stops, only the second instance's count grows: 2 + 2 = 4.
	EXPECT_EQ (second.callback.ticks, 4);
}

TEST (RunLoopTicker, StaysQuietWhereTheHostContextOffersALoop)
{
	bw3host::RunLoop hostLoop;
	bw3host::HostContext context (hostLoop, "loop in the context");
	IPtr<Vst::EditController> controller = owned (new Vst::EditController ());
	ASSERT_EQ (controller->initialize (&context), kResultOk);
	bw3host::RunLoop viewLoop;
	RunLoopTicker ticker (controller);
	ticker.start (&viewLoop);
	// The context already offers a loop, so start() leaves the ticker stopped and puts no timer on
	// the view loop.
	EXPECT_FALSE (ticker.isRunning ());
	EXPECT_EQ (viewLoop.timerCount (), 0u);
	controller->terminate ();
}

} // namespace
