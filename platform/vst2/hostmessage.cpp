/*
 * Implements an attribute list as a map from ID to a variant of integer, float, UTF-16 string or
 * bytes, plus a message type that answers only its own interface queries. Every setter goes
 * through store, which rejects a null ID and replaces any earlier value under that ID, whatever
 * its type. Every getter goes through find, which yields null for a null ID, an absent ID or a
 * value of another type.
 */
#include "hostmessage.h"

#include <algorithm>
#include <cstring>

namespace Steinberg {
namespace Vst {

template <typename T>
const T* Vst2AttributeList::find (AttrID id) const
{
	if (!id)
		return nullptr;
	const auto found = values.find (id);
	// get_if yields null on a type mismatch, so an integer read back with getFloat is reported as
	// missing rather than converted.
	return found == values.end () ? nullptr : std::get_if<T> (&found->second);
}

tresult Vst2AttributeList::store (AttrID id, Value value)
{
	if (!id)
		return kInvalidArgument;
	values[id] = std::move (value);
	return kResultTrue;
}

tresult PLUGIN_API Vst2AttributeList::setInt (AttrID id, int64 value) { return store (id, value); }

tresult PLUGIN_API Vst2AttributeList::getInt (AttrID id, int64& value)
{
	const int64* found = find<int64> (id);
	if (!found)
		return kResultFalse;
	value = *found;
	return kResultTrue;
}

tresult PLUGIN_API Vst2AttributeList::setFloat (AttrID id, double value) { return store (id, value); }

tresult PLUGIN_API Vst2AttributeList::getFloat (AttrID id, double& value)
{
	const double* found = find<double> (id);
	if (!found)
		return kResultFalse;
	value = *found;
	return kResultTrue;
}

tresult PLUGIN_API Vst2AttributeList::setString (AttrID id, const TChar* string)
{
	if (!string)
		return kInvalidArgument;
	// The string is copied up to its terminator.
	return store (id, std::u16string (reinterpret_cast<const char16_t*> (string)));
}

tresult PLUGIN_API Vst2AttributeList::getString (AttrID id, TChar* string, uint32 sizeInBytes)
{
	const std::u16string* found = find<std::u16string> (id);
	// Capacity counts TChar units, and one is kept for the terminator, so a 10-byte buffer holds 4
	// characters.
	const uint32 capacity = sizeInBytes / sizeof (TChar);
	if (!found || !string || capacity == 0)
		return kResultFalse;
	// Longer strings are cut to fit and still reported as kResultTrue.
	const size_t length = std::min<size_t> (found->size (), capacity - 1);
	std::memcpy (string, found->data (), length * sizeof (TChar));
	string[length] = 0;
	return kResultTrue;
}

tresult PLUGIN_API Vst2AttributeList::setBinary (AttrID id, const void* data, uint32 sizeInBytes)
{
	// Null data is allowed only with size zero, which stores an empty value.
	if (!data && sizeInBytes > 0)
		return kInvalidArgument;
	const auto* bytes = static_cast<const uint8_t*> (data);
	return store (id, std::vector<uint8_t> (bytes, bytes + sizeInBytes));
}

tresult PLUGIN_API Vst2AttributeList::getBinary (AttrID id, const void*& data, uint32& sizeInBytes)
{
	const std::vector<uint8_t>* found = find<std::vector<uint8_t>> (id);
	if (!found)
		return kResultFalse;
	// The pointer refers into the stored vector and stays valid until that ID is set again or the
	// list goes away.
	data = found->data ();
	sizeInBytes = static_cast<uint32> (found->size ());
	return kResultTrue;
}

tresult PLUGIN_API Vst2AttributeList::queryInterface (const TUID queriedIid, void** obj)
{
	QUERY_INTERFACE (queriedIid, obj, FUnknown::iid, IAttributeList)
	QUERY_INTERFACE (queriedIid, obj, IAttributeList::iid, IAttributeList)
	*obj = nullptr;
	return kNoInterface;
}

tresult PLUGIN_API Vst2Message::queryInterface (const TUID queriedIid, void** obj)
{
	QUERY_INTERFACE (queriedIid, obj, FUnknown::iid, IMessage)
	QUERY_INTERFACE (queriedIid, obj, IMessage::iid, IMessage)
	*obj = nullptr;
	return kNoInterface;
}

} // namespace Vst
} // namespace Steinberg
