#include "runloopticker.h"

#include <cstdint>

namespace Steinberg {

// What the host's run loop holds on to; a host that calls it after it was unregistered reaches
// nothing.
class RunLoopTicker::Handler
: public FObject
, public Linux::ITimerHandler
{
public:
	explicit Handler (const RunLoopTicker* owner)
	: ticker (owner)
	{}
	void detach () { ticker = nullptr; }
	void PLUGIN_API onTimer () override
	{
		if (ticker)
			ticker->send (RunLoopTicks::kTick);
	}

	OBJ_METHODS (Handler, FObject)
	DEFINE_INTERFACES
	DEF_INTERFACE (Linux::ITimerHandler)
	END_DEFINE_INTERFACES (FObject)
	REFCOUNT_METHODS (FObject)

private:
	const RunLoopTicker* ticker;
};

RunLoopTicker::RunLoopTicker (Vst::ComponentBase* messageSender)
: sender (messageSender)
{}

RunLoopTicker::~RunLoopTicker () { stop (); }

void RunLoopTicker::start (Linux::IRunLoop* runLoop)
{
	stop ();
	// Where the host context offers a run loop, the processor of the same host runs on it already.
	if (!runLoop || !sender || FUnknownPtr<Linux::IRunLoop> (sender->getHostContext ()))
		return;
	auto newHandler = owned (new Handler (this));
	if (runLoop->registerTimer (newHandler, RunLoopTicks::kPeriodMs) != kResultOk)
		return;
	loop = runLoop;
	handler = newHandler;
}

void RunLoopTicker::stop ()
{
	if (!loop)
		return;
	handler->detach ();
	loop->unregisterTimer (handler);
	loop = nullptr;
	handler = nullptr;
	send (RunLoopTicks::kWithdrawn);
}

void RunLoopTicker::send (const char* messageId) const
{
	IPtr<Vst::IMessage> message = owned (sender->allocateMessage ());
	if (!message)
		return;
	message->setMessageID (messageId);
	if (Vst::IAttributeList* attributes = message->getAttributes ())
		attributes->setInt (RunLoopTicks::kSource, static_cast<int64> (reinterpret_cast<std::intptr_t> (this)));
	sender->sendMessage (message);
}

} // namespace Steinberg
