/*
 * Tests for ConnectionProxy, which sits between a sending and a receiving connection point.
 * Linking makes the proxy the sender's peer. Each message sent through it is recorded in the
 * MessageLog at once but reaches the receiver only when the RunLoop is pumped. Unlinking
 * disconnects the sender, drops what is still queued and gives back the references the proxy took.
 */
#include "host/connection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bw3host {
namespace {

using namespace Steinberg;

// Stands in for the processor or the controller: remembers what it was connected to and what it
// received.
class FakeConnectionPoint : public Vst::IConnectionPoint
{
public:
	// Keeps a single peer; disconnect clears it only when the argument matches, so a disconnect
	// for another point leaves the link in place.
	tresult PLUGIN_API connect (Vst::IConnectionPoint* other) override
	{
		peer = other;
		return kResultOk;
	}
	tresult PLUGIN_API disconnect (Vst::IConnectionPoint* other) override
	{
		if (other == peer)
			peer = nullptr;
		return kResultOk;
	}
	tresult PLUGIN_API notify (Vst::IMessage* message) override
	{
		received.push_back (message->getMessageID ());
		return kResultOk;
	}
	tresult PLUGIN_API queryInterface (const TUID, void** obj) override
	{
		*obj = nullptr;
		return kNoInterface;
	}
	// References start at 1 and are only counted, never freed, because the fakes live on the
	// stack; the tests compare against 1 to see that every reference taken came back.
	uint32 PLUGIN_API addRef () override { return ++references; }
	uint32 PLUGIN_API release () override { return --references; }

	Vst::IConnectionPoint* peer = nullptr;
	std::vector<std::string> received;
	uint32 references = 1;
};

TEST (HostConnection, MessagesAreRecordedAtOnceAndDeliveredOnTheRunLoop)
{
	RunLoop runLoop;
	MessageLog log;
	FakeConnectionPoint processor;
	FakeConnectionPoint controller;
	ConnectionProxy proxy (runLoop, log, Direction::kProcessorToController);
	ASSERT_EQ (proxy.link (&processor, &controller), kResultOk);
	EXPECT_EQ (processor.peer, &proxy);

	auto first = Message::create ("first");
	first->getAttributes ()->setBinary ("AudioData", "abc", 3);
	EXPECT_EQ (processor.peer->notify (first), kResultOk);
	EXPECT_EQ (processor.peer->notify (Message::create ("second")), kResultOk);
	// A null message is refused and, as the log size of 2 below shows, not recorded.
	EXPECT_EQ (processor.peer->notify (nullptr), kInvalidArgument);

	EXPECT_TRUE (controller.received.empty ()) << "nothing arrives before the main thread runs";
	ASSERT_EQ (log.all ().size (), 2u);
	EXPECT_EQ (*log.all ()[0].binary ("AudioData"), (Bytes {'a', 'b', 'c'}));

	runLoop.pump ();
	EXPECT_EQ (controller.received, (std::vector<std::string> {"first", "second"}));
}

TEST (HostConnection, UnlinkingDropsQueuedMessagesAndGivesBackReferences)
{
	RunLoop runLoop;
	MessageLog log;
	FakeConnectionPoint processor;
	FakeConnectionPoint controller;
	{
		ConnectionProxy proxy (runLoop, log, Direction::kControllerToProcessor);
		proxy.link (&controller, &processor);
		proxy.send (Message::create ("late"));
		EXPECT_GT (processor.references, 1u);
		proxy.unlink ();
		EXPECT_EQ (controller.peer, nullptr) << "the sender was disconnected";
		EXPECT_EQ (processor.references, 1u) << "the queue let go of the receiver";
		EXPECT_EQ (controller.references, 1u);
		EXPECT_EQ (proxy.send (Message::create ("after")), kResultFalse);
	}
	runLoop.pump ();
	EXPECT_TRUE (processor.received.empty ());
	// "late" was logged when sent but dropped from the queue by unlink, and "after" was refused,
	// so the log keeps one entry and the receiver gets nothing.
	EXPECT_EQ (log.all ().size (), 1u);
}

} // namespace
} // namespace bw3host
