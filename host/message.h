#pragma once

#include "platform/vst3/listablemessage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bw3host {

using Bytes = Steinberg::Vst::AttributeBytes;
using AttributeValue = Steinberg::Vst::AttributeValue;
using AttributeMap = Steinberg::Vst::AttributeMap;
using AttributeList = Steinberg::Vst::ListableAttributeList;
using Message = Steinberg::Vst::ListableMessage;

enum class Direction
{
	kProcessorToController,
	kControllerToProcessor,
};

// A copy of one message as it was sent, payloads included.
struct RecordedMessage
{
	Direction direction = Direction::kProcessorToController;
	std::string id;
	AttributeMap attributes;
	// Run-loop time when it was sent.
	std::uint64_t sentAtMilliseconds = 0;
	// False for messages whose attribute list is not the host's (their attributes cannot be listed).
	bool attributesKnown = true;

	bool has (const std::string& name) const { return attributes.count (name) != 0; }
	const Bytes* binary (const std::string& name) const;
	std::optional<std::int64_t> integer (const std::string& name) const;
	std::optional<double> floating (const std::string& name) const;
	std::optional<std::u16string> string (const std::string& name) const;
};

RecordedMessage snapshot (Steinberg::Vst::IMessage& message, Direction direction, std::uint64_t sentAtMilliseconds);

// Every message that crossed the connection between processor and controller, in sending order.
class MessageLog
{
public:
	void record (RecordedMessage message) { messages_.push_back (std::move (message)); }
	void clear () { messages_.clear (); }

	const std::vector<RecordedMessage>& all () const { return messages_; }
	// Messages of one direction with this id that carry this attribute (any attribute when empty).
	std::vector<const RecordedMessage*> find (Direction direction, const std::string& id,
	                                          const std::string& attribute = {}) const;
	size_t count (Direction direction, const std::string& id, const std::string& attribute = {}) const;
	const RecordedMessage* last (Direction direction, const std::string& id, const std::string& attribute = {}) const;

private:
	std::vector<RecordedMessage> messages_;
};

} // namespace bw3host
