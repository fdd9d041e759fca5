/*
 * Relays one direction of processor-controller messages: link connects the sender to this proxy,
 * notify logs each message at once and queues it on a shared Link, and a run-loop task later hands
 * it to the receiver. Queued tasks hold the Link only weakly, so unlink, which drops the Link and
 * disconnects the sender, also cancels every pending delivery. Messages sent while unlinked are
 * refused with kResultFalse.
 */
#include "host/connection.h"

namespace bw3host {

using namespace Steinberg;

ConnectionProxy::ConnectionProxy (RunLoop& runLoop, MessageLog& log, Direction direction)
: runLoop_ (runLoop)
, log_ (log)
, direction_ (direction)
{}

ConnectionProxy::~ConnectionProxy () { unlink (); }

tresult PLUGIN_API ConnectionProxy::queryInterface (const TUID queriedIid, void** obj)
{
	QUERY_INTERFACE (queriedIid, obj, FUnknown::iid, Vst::IConnectionPoint)
	QUERY_INTERFACE (queriedIid, obj, Vst::IConnectionPoint::iid, Vst::IConnectionPoint)
	*obj = nullptr;
	return kNoInterface;
}

tresult ConnectionProxy::link (Vst::IConnectionPoint* sender, Vst::IConnectionPoint* receiver)
{
	// A relink first drops the old sender and any messages still queued for the old receiver.
	unlink ();
	if (!sender || !receiver)
		return kInvalidArgument;
	link_ = std::make_shared<Link> ();
	link_->receiver = receiver;
	const tresult result = sender->connect (this);
	if (result == kResultOk)
		sender_ = sender;
	else
		link_.reset ();
	return result;
}

void ConnectionProxy::unlink ()
{
	link_.reset ();
	if (!sender_)
		return;
	// sender_ is cleared before disconnect, so an unlink reached again from inside the sender's
	// disconnect finds no sender and returns at once.
	const IPtr<Vst::IConnectionPoint> sender = sender_;
	sender_ = nullptr;
	sender->disconnect (this);
}

tresult PLUGIN_API ConnectionProxy::connect (Vst::IConnectionPoint* other)
{
	// Only the host links proxies.
	return kResultFalse;
}

tresult PLUGIN_API ConnectionProxy::disconnect (Vst::IConnectionPoint* other) { return kResultOk; }

tresult PLUGIN_API ConnectionProxy::notify (Vst::IMessage* message)
{
	if (!message)
		return kInvalidArgument;
	if (!link_)
		return kResultFalse;
	log_.record (snapshot (*message, direction_, runLoop_.nowMilliseconds ()));
	link_->pending.emplace_back (message);

	// One task per message keeps messages in order with the other main-thread work.
	std::weak_ptr<Link> weakLink = link_;
	runLoop_.post ([weakLink] () {
		const std::shared_ptr<Link> link = weakLink.lock ();
		if (!link || link->pending.empty ())
			return;
		// Each task takes the oldest queued message, not necessarily the one that posted it, so
		// delivery follows arrival order.
		const IPtr<Vst::IMessage> next = link->pending.front ();
		link->pending.pop_front ();
		// Keep the receiver alive across the call even if the handler unlinks this proxy.
		const IPtr<Vst::IConnectionPoint> receiver = link->receiver;
		receiver->notify (next);
	});
	return kResultOk;
}

} // namespace bw3host
