#include "host/message.h"

#include <cstring>

namespace bw3host {

using namespace Steinberg;

// Not an SDK interface: only this host's lists answer it.
const FUID AttributeList::iid (0x6277B3A1, 0x4C8E41D2, 0x9A51C0DE, 0x3B7F11A5);

AttributeList::AttributeList () { FUNKNOWN_CTOR }

AttributeList::~AttributeList () { FUNKNOWN_DTOR }

IMPLEMENT_REFCOUNT (AttributeList)

tresult PLUGIN_API AttributeList::queryInterface (const TUID queriedIid, void** obj)
{
	QUERY_INTERFACE (queriedIid, obj, FUnknown::iid, Vst::IAttributeList)
	QUERY_INTERFACE (queriedIid, obj, Vst::IAttributeList::iid, Vst::IAttributeList)
	if (FUnknownPrivate::iidEqual (queriedIid, AttributeList::iid))
	{
		addRef ();
		*obj = this;
		return kResultOk;
	}
	*obj = nullptr;
	return kNoInterface;
}

template <typename T>
const T* AttributeList::find (AttrID id) const
{
	if (!id)
		return nullptr;
	const auto entry = values_.find (id);
	return entry == values_.end () ? nullptr : std::get_if<T> (&entry->second);
}

tresult PLUGIN_API AttributeList::setInt (AttrID id, int64 value)
{
	if (!id)
		return kInvalidArgument;
	values_[id] = std::int64_t {value};
	return kResultTrue;
}

tresult PLUGIN_API AttributeList::getInt (AttrID id, int64& value)
{
	const auto* stored = find<std::int64_t> (id);
	if (!stored)
		return kResultFalse;
	value = *stored;
	return kResultTrue;
}

tresult PLUGIN_API AttributeList::setFloat (AttrID id, double value)
{
	if (!id)
		return kInvalidArgument;
	values_[id] = value;
	return kResultTrue;
}

tresult PLUGIN_API AttributeList::getFloat (AttrID id, double& value)
{
	const auto* stored = find<double> (id);
	if (!stored)
		return kResultFalse;
	value = *stored;
	return kResultTrue;
}

tresult PLUGIN_API AttributeList::setString (AttrID id, const Vst::TChar* string)
{
	if (!id || !string)
		return kInvalidArgument;
	values_[id] = std::u16string (string);
	return kResultTrue;
}

tresult PLUGIN_API AttributeList::getString (AttrID id, Vst::TChar* string, uint32 sizeInBytes)
{
	const auto* stored = find<std::u16string> (id);
	if (!stored || !string || sizeInBytes < sizeof (Vst::TChar))
		return kResultFalse;
	// Always terminated, truncated to the caller's buffer.
	const size_t capacity = sizeInBytes / sizeof (Vst::TChar) - 1;
	const size_t length = std::min (stored->size (), capacity);
	std::memcpy (string, stored->data (), length * sizeof (Vst::TChar));
	string[length] = 0;
	return kResultTrue;
}

tresult PLUGIN_API AttributeList::setBinary (AttrID id, const void* data, uint32 sizeInBytes)
{
	if (!id || (!data && sizeInBytes > 0))
		return kInvalidArgument;
	const auto* bytes = static_cast<const std::uint8_t*> (data);
	values_[id] = Bytes (bytes, bytes + sizeInBytes);
	return kResultTrue;
}

tresult PLUGIN_API AttributeList::getBinary (AttrID id, const void*& data, uint32& sizeInBytes)
{
	const auto* stored = find<Bytes> (id);
	if (!stored)
	{
		sizeInBytes = 0;
		return kResultFalse;
	}
	data = stored->data ();
	sizeInBytes = static_cast<uint32> (stored->size ());
	return kResultTrue;
}

Message::Message ()
: attributes_ (owned (new AttributeList))
{
	FUNKNOWN_CTOR
}

Message::~Message () { FUNKNOWN_DTOR }

IMPLEMENT_FUNKNOWN_METHODS (Message, Vst::IMessage, Vst::IMessage::iid)

IPtr<Message> Message::create (const std::string& id)
{
	auto message = owned (new Message);
	message->setMessageID (id.c_str ());
	return message;
}

const char* PLUGIN_API Message::getMessageID () { return hasId_ ? id_.c_str () : nullptr; }

void PLUGIN_API Message::setMessageID (const char* id)
{
	hasId_ = id != nullptr;
	id_ = id ? id : "";
}

Vst::IAttributeList* PLUGIN_API Message::getAttributes () { return attributes_; }

const Bytes* RecordedMessage::binary (const std::string& name) const
{
	const auto entry = attributes.find (name);
	return entry == attributes.end () ? nullptr : std::get_if<Bytes> (&entry->second);
}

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
	if (attributes && attributes->queryInterface (AttributeList::iid, reinterpret_cast<void**> (&ours)) == kResultOk)
	{
		record.attributes = ours->values ();
		ours->release ();
	}
	else
	{
		record.attributesKnown = attributes == nullptr;
	}
	return record;
}

std::vector<const RecordedMessage*> MessageLog::find (Direction direction, const std::string& id,
                                                      const std::string& attribute) const
{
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
