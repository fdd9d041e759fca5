#pragma once

#include "host/message.h"
#include "host/runloop.h"

#include "pluginterfaces/vst/ivstmessage.h"

#include <deque>
#include <memory>

namespace bw3host {

// The host's side of one direction of the processor-controller connection. The sender is connected
// to this proxy; what it sends is recorded in the log at once and handed to the receiver later, on
// the run loop (the main thread), like a DAW that queues messages between the two objects.
class ConnectionProxy : public Steinberg::Vst::IConnectionPoint
{
public:
	ConnectionProxy (RunLoop& runLoop, MessageLog& log, Direction direction);
	virtual ~ConnectionProxy ();

	// Connects sender → this proxy → receiver. Returns the sender's answer.
	Steinberg::tresult link (Steinberg::Vst::IConnectionPoint* sender, Steinberg::Vst::IConnectionPoint* receiver);
	// Disconnects the sender; messages still queued are dropped.
	void unlink ();
	bool isLinked () const { return link_ != nullptr; }

	// Queues a message for the receiver as if the sender had sent it.
	Steinberg::tresult send (Steinberg::Vst::IMessage* message) { return notify (message); }

	// IConnectionPoint, as seen by the sender.
	Steinberg::tresult PLUGIN_API connect (Steinberg::Vst::IConnectionPoint* other) override;
	Steinberg::tresult PLUGIN_API disconnect (Steinberg::Vst::IConnectionPoint* other) override;
	Steinberg::tresult PLUGIN_API notify (Steinberg::Vst::IMessage* message) override;

	// The proxy's owner decides its lifetime; queued deliveries hold no reference to it.
	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
	Steinberg::uint32 PLUGIN_API addRef () override { return 1; }
	Steinberg::uint32 PLUGIN_API release () override { return 1; }

private:
	RunLoop& runLoop_;
	MessageLog& log_;
	const Direction direction_;
	// What a link holds of the plug-in. Queued deliveries see it only weakly, so that unlinking
	// gives every plug-in reference back at once, while the module is certainly still loaded.
	struct Link
	{
		Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> receiver;
		std::deque<Steinberg::IPtr<Steinberg::Vst::IMessage>> pending;
	};

	Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> sender_;
	std::shared_ptr<Link> link_;
};

} // namespace bw3host
