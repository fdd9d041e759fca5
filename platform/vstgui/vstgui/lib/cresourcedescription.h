#pragma once

#include "vstguifwd.h"

#include <cstdint>
#include <string>

namespace VSTGUI {

// Names a resource; string names are files in the resource folder.
struct CResourceDescription
{
	enum
	{
		kIntegerType,
		kStringType,
		kUnknownType
	};

	CResourceDescription () = default;
	CResourceDescription (int32_t id)
	: type (kIntegerType)
	{
		u.id = id;
	}
	CResourceDescription (UTF8StringPtr name)
	: type (kStringType)
	{
		u.name = name;
	}

	int32_t type {kUnknownType};
	union
	{
		int32_t id;
		UTF8StringPtr name;
	} u {};
};

// Folder that resource names are resolved against (the bundle's Contents/Resources).
void setResourcePath (const std::string& path);
const std::string& getResourcePath ();
// Full path of a resource; integer ids resolve to "<id>.png". Empty for unknown descriptions.
std::string resolveResourcePath (const CResourceDescription& desc);

} // namespace VSTGUI
