#pragma once

#include "vstguibase.h"

#include <string>
#include <vector>

namespace VSTGUI {

// The items carried by a drag: file paths, text or binary data.
class IDataPackage : public NonAtomicReferenceCounted
{
public:
	enum Type
	{
		kFilePath = 0, // zero-terminated UTF-8 path
		kText,         // zero-terminated UTF-8 text
		kBinary,
		kError = -1
	};

	virtual uint32_t getCount () const = 0;
	virtual uint32_t getDataSize (uint32_t index) const = 0;
	virtual Type getDataType (uint32_t index) const = 0;
	// Points buffer at the item's bytes (valid while the package lives) and returns their size.
	virtual uint32_t getData (uint32_t index, const void*& buffer, Type& type) const = 0;
};

// A data package held in memory.
class DataPackage : public IDataPackage
{
public:
	void addFilePath (const std::string& path) { add (kFilePath, path); }
	void addText (const std::string& text) { add (kText, text); }
	void addBinary (const void* data, uint32_t size);

	uint32_t getCount () const override { return static_cast<uint32_t> (items.size ()); }
	uint32_t getDataSize (uint32_t index) const override;
	Type getDataType (uint32_t index) const override;
	uint32_t getData (uint32_t index, const void*& buffer, Type& type) const override;

private:
	struct Item
	{
		Type type;
		std::vector<char> bytes; // strings keep their terminating zero
	};
	void add (Type type, const std::string& text);
	std::vector<Item> items;
};

} // namespace VSTGUI
