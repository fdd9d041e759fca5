/*
 * Keeps typed byte buffers in insertion order and hands them out by index; an index past the end
 * gets size 0, a null buffer and kError.
 */
#include "vstgui/lib/idatapackage.h"

namespace VSTGUI {

void DataPackage::add (Type type, const std::string& text)
{
	Item item {type, std::vector<char> (text.begin (), text.end ())};
	// Text keeps a trailing NUL that its size counts: "abc" is stored and reported as 4 bytes.
	item.bytes.push_back ('\0');
	items.push_back (std::move (item));
}

void DataPackage::addBinary (const void* data, uint32_t size)
{
	const auto* bytes = static_cast<const char*> (data);
	items.push_back (Item {kBinary, std::vector<char> (bytes, bytes + size)});
}

uint32_t DataPackage::getDataSize (uint32_t index) const
{
	return index < items.size () ? static_cast<uint32_t> (items[index].bytes.size ()) : 0;
}

IDataPackage::Type DataPackage::getDataType (uint32_t index) const
{
	return index < items.size () ? items[index].type : kError;
}

uint32_t DataPackage::getData (uint32_t index, const void*& buffer, Type& type) const
{
	if (index >= items.size ())
	{
		buffer = nullptr;
		type = kError;
		return 0;
	}
	buffer = items[index].bytes.data ();
	type = items[index].type;
	return static_cast<uint32_t> (items[index].bytes.size ());
}

} // namespace VSTGUI
