/*
 * Turns a VST 3 message into a self-contained RecordedMessage and answers typed lookups on it;
 * MessageLog then filters the recorded list by direction, id and attribute name. snapshot copies
 * the attribute values out of the host's own attribute list, so a record stays readable after the
 * message itself is gone.
 */
#include "host/message.h"

namespace bw3host {

using namespace Steinberg;

// Points into this record's map, so the pointer is valid only while the record lives; null both
// when the name is missing and when it holds a value of another type.
const Bytes* RecordedMessage::binary (const std::string& name) const
{
	const auto entry = attributes.find (name);
	return entry == attributes.end () ? nullptr : std::get_if<Bytes> (&entry->second);
}

// A missing name and a value of another type both give nullopt.
std::optional<std::int64_t> RecordedMessage::integer (const std::string& name) const
{
	const auto entry = attributes.find (name);
	if (entry == attributes.end ())
		return std::nullopt;
	if (const auto* value = std::get_if<std::int64_t> (&entry->second))
		return *value;
	return std::nullopt;
}

std::optional<double> RecordedMessage::floating (const std::string& name) const
{
	const auto entry = attributes.find (name);
	if (entry == attributes.end ())
		return std::nullopt;
	if (const auto* value = std::get_if<double> (&entry->second))
		return *value;
	return std::nullopt;
}

std::optional<std::u16string> RecordedMessage::string (const std::string& name) const
{
	const auto entry = attributes.find (name);
	if (entry == attributes.end ())
		return std::nullopt;
	if (const auto* value = std::get_if<std::u16string> (&entry->second))
		return *value;
	return std::nullopt;
}

RecordedMessage snapshot (Vst::IMessage& message, Direction direction, std::uint64_t sentAtMilliseconds)
{
	RecordedMessage record;
	record.direction = direction;
	record.sentAtMilliseconds = sentAtMilliseconds;
	if (const char* id = message.getMessageID ())
		record.id = id;
	Vst::IAttributeList* attributes = message.getAttributes ();
	AttributeList* ours = nullptr;
	// queryInterface adds a reference on success, which is given back right after the values are
	// copied.
	if (attributes && attributes->queryInterface (AttributeList::iid, reinterpret_cast<void**> (&ours)) == kResultOk)
	{
		record.attributes = ours->values ();
		ours->release ();
	}
	else
	{
		// A message without a list counts as known and empty; a foreign list leaves attributes
		// empty and marks them unknown.
		record.attributesKnown = attributes == nullptr;
	}
	return record;
}

std::vector<const RecordedMessage*> MessageLog::find (Direction direction, const std::string& id,
                                                      const std::string& attribute) const
{
	// The pointers address elements of messages_, so record() can move them when the vector grows
	// and clear() leaves them dangling.
	std::vector<const RecordedMessage*> found;
	for (const RecordedMessage& message : messages_)
		if (message.direction == direction && message.id == id && (attribute.empty () || message.has (attribute)))
			found.push_back (&message);
	return found;
}

size_t MessageLog::count (Direction direction, const std::string& id, const std::string& attribute) const
{
	return find (direction, id, attribute).size ();
}

const RecordedMessage* MessageLog::last (Direction direction, const std::string& id, const std::string& attribute) const
{
	const auto found = find (direction, id, attribute);
	return found.empty () ? nullptr : found.back ();
}

} // namespace bw3host
