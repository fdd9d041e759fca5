/*
 * Implements the host-side attribute list and message. The list stores each value as a variant in
 * a map keyed by attribute id. Setters overwrite an entry whatever type it held, and getters
 * succeed only when the entry holds their own type. A message owns one list made at construction
 * and keeps its id as a string plus a flag, so a null id reads back as null.
 */
#include "listablemessage.h"

#include <algorithm>
#include <cstring>

namespace Steinberg {
namespace Vst {

// Not an SDK interface: only these lists answer it.
const FUID ListableAttributeList::iid (0x6277B3A1, 0x4C8E41D2, 0x9A51C0DE, 0x3B7F11A5);

ListableAttributeList::ListableAttributeList () { FUNKNOWN_CTOR }

ListableAttributeList::~ListableAttributeList () { FUNKNOWN_DTOR }

IMPLEMENT_REFCOUNT (ListableAttributeList)

tresult PLUGIN_API ListableAttributeList::queryInterface (const TUID queriedIid, void** obj)
{
	QUERY_INTERFACE (queriedIid, obj, FUnknown::iid, IAttributeList)
	QUERY_INTERFACE (queriedIid, obj, IAttributeList::iid, IAttributeList)
	if (FUnknownPrivate::iidEqual (queriedIid, ListableAttributeList::iid))
	{
		// A queried interface carries a reference for the caller to release, hence the addRef.
		addRef ();
		*obj = this;
		return kResultOk;
	}
	*obj = nullptr;
	return kNoInterface;
}

template <typename T>
const T* ListableAttributeList::find (AttrID id) const
{
	if (!id)
		return nullptr;
	const auto entry = values_.find (id);
	// get_if yields null for another type, e.g. setFloat then getInt on one id gives kResultFalse.
	return entry == values_.end () ? nullptr : std::get_if<T> (&entry->second);
}

tresult PLUGIN_API ListableAttributeList::setInt (AttrID id, int64 value)
{
	if (!id)
		return kInvalidArgument;
	// The explicit std::int64_t picks that variant alternative whatever type int64 is.
	values_[id] = std::int64_t {value};
	return kResultTrue;
}

tresult PLUGIN_API ListableAttributeList::getInt (AttrID id, int64& value)
{
	const auto* stored = find<std::int64_t> (id);
	if (!stored)
		return kResultFalse;
	value = *stored;
	return kResultTrue;
}

tresult PLUGIN_API ListableAttributeList::setFloat (AttrID id, double value)
{
	if (!id)
		return kInvalidArgument;
	values_[id] = value;
	return kResultTrue;
}

tresult PLUGIN_API ListableAttributeList::getFloat (AttrID id, double& value)
{
	const auto* stored = find<double> (id);
	if (!stored)
		return kResultFalse;
	value = *stored;
	return kResultTrue;
}

tresult PLUGIN_API ListableAttributeList::setString (AttrID id, const TChar* string)
{
	if (!id || !string)
		return kInvalidArgument;
	values_[id] = std::u16string (string);
	return kResultTrue;
}

tresult PLUGIN_API ListableAttributeList::getString (AttrID id, TChar* string, uint32 sizeInBytes)
{
	const auto* stored = find<std::u16string> (id);
	if (!stored || !string || sizeInBytes < sizeof (TChar))
		return kResultFalse;
	// Always terminated, truncated to the caller's buffer.
	const size_t capacity = sizeInBytes / sizeof (TChar) - 1;
	// E.g. 8 bytes hold 4 TChar, so capacity is 3: a stored five-character string comes back as
	// its first three characters plus the terminator.
	const size_t length = std::min (stored->size (), capacity);
	std::memcpy (string, stored->data (), length * sizeof (TChar));
	string[length] = 0;
	return kResultTrue;
}

tresult PLUGIN_API ListableAttributeList::setBinary (AttrID id, const void* data, uint32 sizeInBytes)
{
	// Null data with zero size is accepted and stores an empty entry.
	if (!id || (!data && sizeInBytes > 0))
		return kInvalidArgument;
	const auto* bytes = static_cast<const std::uint8_t*> (data);
	values_[id] = AttributeBytes (bytes, bytes + sizeInBytes);
	return kResultTrue;
}

tresult PLUGIN_API ListableAttributeList::getBinary (AttrID id, const void*& data, uint32& sizeInBytes)
{
	const auto* stored = find<AttributeBytes> (id);
	if (!stored)
	{
		sizeInBytes = 0;
		return kResultFalse;
	}
	// Points into the stored vector; it stays valid until that id is set again or the list is
	// destroyed.
	data = stored->data ();
	sizeInBytes = static_cast<uint32> (stored->size ());
	return kResultTrue;
}

ListableMessage::ListableMessage ()
: attributes_ (owned (new ListableAttributeList))
{
	FUNKNOWN_CTOR
}

ListableMessage::~ListableMessage () { FUNKNOWN_DTOR }

IMPLEMENT_FUNKNOWN_METHODS (ListableMessage, IMessage, IMessage::iid)

IPtr<ListableMessage> ListableMessage::create (const std::string& id)
{
	auto message = owned (new ListableMessage);
	message->setMessageID (id.c_str ());
	return message;
}

const char* PLUGIN_API ListableMessage::getMessageID () { return hasId_ ? id_.c_str () : nullptr; }

void PLUGIN_API ListableMessage::setMessageID (const char* id)
{
	hasId_ = id != nullptr;
	id_ = id ? id : "";
}

// Returned without addRef; the list lives at least as long as the message holds it.
IAttributeList* PLUGIN_API ListableMessage::getAttributes () { return attributes_; }

} // namespace Vst
} // namespace Steinberg
