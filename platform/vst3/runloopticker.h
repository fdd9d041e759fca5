#pragma once
// A view's offer of its plug frame's run loop to the processor of the same plug-in instance, for
// hosts that offer no run loop in their context (the controller's context answers for the host).
// While started, it sends a tick message
// over the controller's connection every RunLoopTicks::kPeriodMs; stopping sends a withdrawal.
// Only messages cross: the processor never touches the view's run loop, which dies with the view.

#include "hostrunloop.h"

#include "public.sdk/source/vst/vstcomponentbase.h"

namespace Steinberg {

class RunLoopTicker
{
public:
	// sender: the controller whose connection reaches the processor (may be null: no ticks).
	explicit RunLoopTicker (Vst::ComponentBase* sender);
	~RunLoopTicker ();
	RunLoopTicker (const RunLoopTicker&) = delete;
	RunLoopTicker& operator= (const RunLoopTicker&) = delete;

	void start (Linux::IRunLoop* runLoop);
	void stop ();
	bool isRunning () const { return loop != nullptr; }

private:
	class Handler;
	void send (const char* messageId) const;

	Vst::ComponentBase* sender;
	IPtr<Linux::IRunLoop> loop;
	IPtr<Handler> handler;
};

} // namespace Steinberg
