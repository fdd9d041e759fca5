/*
 * Tests for the host's message objects and context. Attributes keep the kind they were set with,
 * and snapshot copies a message into a RecordedMessage stamped with a send time. HostContext
 * reports its name, creates messages and answers queries for itself and its run loop. MessageLog
 * filters by direction, id and attribute, and StringConvert converts between UTF-16 and UTF-8 in
 * both directions.
 */
#include "host/hostcontext.h"
#include "host/message.h"
#include "stringconvert.h"

#include <gtest/gtest.h>

namespace bw3host {
namespace {

using namespace Steinberg;

TEST (HostMessage, AttributesKeepTheirKindAndAreListed)
{
	auto message = Message::create ("BinaryMessage");
	Vst::IAttributeList* attributes = message->getAttributes ();
	const std::uint8_t payload[] = {1, 2, 0, 255};
	EXPECT_EQ (attributes->setBinary ("AudioData", payload, sizeof payload), kResultTrue);
	EXPECT_EQ (attributes->setInt ("Clear", 1), kResultTrue);
	EXPECT_EQ (attributes->setFloat ("Speed", 0.25), kResultTrue);
	EXPECT_EQ (attributes->setString ("Text", u"hello"), kResultTrue);
	EXPECT_EQ (attributes->setBinary ("Empty", nullptr, 0), kResultTrue);

	int64 integer = 0;
	EXPECT_EQ (attributes->getInt ("Clear", integer), kResultTrue);
	EXPECT_EQ (integer, 1);
	// Reads check the stored kind: the float under "Speed" is not returned as an integer, and a
	// missing id fails the same way.
	EXPECT_EQ (attributes->getInt ("Speed", integer), kResultFalse) << "a float is not an integer";
	EXPECT_EQ (attributes->getInt ("Missing", integer), kResultFalse);
	const void* data = nullptr;
	uint32 size = 0;
	EXPECT_EQ (attributes->getBinary ("AudioData", data, size), kResultTrue);
	ASSERT_EQ (size, 4u);
	EXPECT_EQ (static_cast<const std::uint8_t*> (data)[3], 255);
	// A failed binary read also resets size to 0, so a caller cannot mistake the old size for a
	// result.
	EXPECT_EQ (attributes->getBinary ("Clear", data, size), kResultFalse);
	EXPECT_EQ (size, 0u);

	// The size passed is in bytes: 3 TChar are 6 bytes, room for two characters plus the
	// terminator, hence "he".
	Vst::TChar shortBuffer[3];
	EXPECT_EQ (attributes->getString ("Text", shortBuffer, sizeof shortBuffer), kResultTrue);
	EXPECT_EQ (std::u16string (shortBuffer), u"he") << "truncated and terminated";

	const RecordedMessage record = snapshot (*message, Direction::kProcessorToController, 30);
	EXPECT_EQ (record.id, "BinaryMessage");
	EXPECT_EQ (record.sentAtMilliseconds, 30u);
	ASSERT_NE (record.binary ("AudioData"), nullptr);
	EXPECT_EQ (*record.binary ("AudioData"), (Bytes {1, 2, 0, 255}));
	EXPECT_EQ (record.integer ("Clear"), 1);
	EXPECT_EQ (record.floating ("Speed"), 0.25);
	EXPECT_EQ (record.string ("Text"), std::u16string (u"hello"));
	// An empty binary set from a null pointer still gives a record entry, an empty Bytes rather
	// than null. An id of another kind gives null.
	EXPECT_TRUE (record.binary ("Empty")->empty ());
	EXPECT_EQ (record.binary ("Clear"), nullptr);
}

TEST (HostMessage, HostContextHandsOutMessagesAndAnswersTheRunLoop)
{
	RunLoop runLoop;
	HostContext context (runLoop, "Renoise");

	Vst::String128 name {};
	EXPECT_EQ (context.getName (name), kResultTrue);
	EXPECT_EQ (VST3::StringConvert::convert (name), "Renoise");
	// A 200-character name is cut to 127 characters, one short of String128's 128 slots, so the
	// terminator fits.
	context.setName (std::string (200, 'a'));
	EXPECT_EQ (context.getName (name), kResultTrue);
	EXPECT_EQ (VST3::StringConvert::convert (name).size (), 127u) << "cut to fit String128";

	TUID messageId;
	std::memcpy (messageId, Vst::IMessage::iid, sizeof messageId);
	Vst::IMessage* message = nullptr;
	ASSERT_EQ (context.createInstance (messageId, messageId, reinterpret_cast<void**> (&message)), kResultTrue);
	message->setMessageID ("X");
	EXPECT_STREQ (message->getMessageID (), "X");
	message->release ();

	TUID unknown = {};
	// nothing starts non-null so the test can see that a failed createInstance writes nullptr into
	// it.
	void* nothing = &unknown;
	EXPECT_EQ (context.createInstance (unknown, unknown, &nothing), kResultFalse);
	EXPECT_EQ (nothing, nullptr);

	Linux::IRunLoop* loop = nullptr;
	// For the Linux IRunLoop interface the context hands out the run loop object it was built
	// with.
	ASSERT_EQ (context.queryInterface (Linux::IRunLoop::iid, reinterpret_cast<void**> (&loop)), kResultOk);
	EXPECT_EQ (loop, static_cast<Linux::IRunLoop*> (&runLoop));
	Vst::IHostApplication* application = nullptr;
	EXPECT_EQ (context.queryInterface (Vst::IHostApplication::iid, reinterpret_cast<void**> (&application)), kResultOk);
}

TEST (HostMessage, LogFindsMessagesByDirectionIdAndAttribute)
{
	MessageLog log;
	auto scope = Message::create ("BinaryMessage");
	scope->getAttributes ()->setBinary ("AudioData", "a", 1);
	auto sequencer = Message::create ("BinaryMessage");
	sequencer->getAttributes ()->setBinary ("UpdateSequencer", "s", 1);
	auto step = Message::create ("SetStepValue");
	log.record (snapshot (*scope, Direction::kProcessorToController, 10));
	log.record (snapshot (*sequencer, Direction::kProcessorToController, 10));
	log.record (snapshot (*scope, Direction::kProcessorToController, 20));
	log.record (snapshot (*step, Direction::kControllerToProcessor, 20));

	// Three BinaryMessage records go from processor to controller, and two of them carry
	// AudioData, the later one at 20 ms. A matching id in the other direction is not counted.
	EXPECT_EQ (log.count (Direction::kProcessorToController, "BinaryMessage"), 3u);
	EXPECT_EQ (log.count (Direction::kProcessorToController, "BinaryMessage", "AudioData"), 2u);
	EXPECT_EQ (log.last (Direction::kProcessorToController, "BinaryMessage", "AudioData")->sentAtMilliseconds, 20u);
	EXPECT_EQ (log.count (Direction::kProcessorToController, "SetStepValue"), 0u);
	EXPECT_EQ (log.count (Direction::kControllerToProcessor, "SetStepValue"), 1u);
	EXPECT_EQ (log.last (Direction::kControllerToProcessor, "Clear"), nullptr);
}

TEST (HostStrings, Utf16ConversionBothWays)
{
	const std::u16string text = u"Gain \u00e9\u20ac \U0001F3B5";
	EXPECT_EQ (VST3::StringConvert::convert (text.c_str ()), "Gain \xC3\xA9\xE2\x82\xAC \xF0\x9F\x8E\xB5");
	EXPECT_EQ (VST3::StringConvert::convert (VST3::StringConvert::convert (text.c_str ())), text);
	const char16_t fixed[4] = {u'a', u'b', u'c', u'd'};
	// With no terminator, the count of 4 is what bounds the conversion.
	EXPECT_EQ (VST3::StringConvert::convert (fixed, 4), "abcd") << "stops at the capacity without a terminator";
	const char16_t lone[] = {0xD800, u'x', 0};
	// A lone high surrogate is replaced by one substitute sequence, and the following character is
	// still converted.
	EXPECT_EQ (VST3::StringConvert::convert (lone), "\xEF\xBF\xBDx");
}

} // namespace
} // namespace bw3host
