/*
 * Implements the plug-in class factory: a copy of the factory info and a vector of registered
 * classes, each with its create function and context. Info queries map an index to an entry with a
 * bounds check and copy it out in the plain, extended or UTF-16 form. createInstance creates the
 * first class whose cid matches and hands back the requested interface. The destructor clears the
 * global pointer when it points at this factory.
 */
#include "pluginfactory.h"

#include "pluginterfaces/base/ustring.h"

#include <cstring>

namespace Steinberg {

// Null until a factory is assigned; the destructor below clears it.
IPluginFactory* gPluginFactory = nullptr;

CPluginFactory::CPluginFactory (const PFactoryInfo& info)
: factoryInfo (info)
{
	FUNKNOWN_CTOR
}

CPluginFactory::~CPluginFactory ()
{
	if (gPluginFactory == this)
		gPluginFactory = nullptr;
}

// The module keeps no reference of its own: when the host lets go of the last one, the factory is
// gone and the next GetPluginFactory builds a new one.
IMPLEMENT_REFCOUNT (CPluginFactory)

tresult PLUGIN_API CPluginFactory::queryInterface (const TUID queriedIid, void** obj)
{
	QUERY_INTERFACE (queriedIid, obj, IPluginFactory::iid, IPluginFactory)
	QUERY_INTERFACE (queriedIid, obj, IPluginFactory2::iid, IPluginFactory2)
	QUERY_INTERFACE (queriedIid, obj, IPluginFactory3::iid, IPluginFactory3)
	QUERY_INTERFACE (queriedIid, obj, FUnknown::iid, IPluginFactory)
	*obj = nullptr;
	return kNoInterface;
}

bool CPluginFactory::registerClass (const PClassInfo2* info, CreateFunction createFunc, void* context)
{
	if (!info || !createFunc)
		return false;
	// Copies the info; a repeated cid is kept, but createInstance only ever reaches the first.
	classes.push_back ({*info, createFunc, context});
	return true;
}

const CPluginFactory::ClassEntry* CPluginFactory::entryAt (int32 index) const
{
	// Out of range gives null, which every info query turns into kInvalidArgument.
	if (index < 0 || index >= static_cast<int32> (classes.size ()))
		return nullptr;
	return &classes[static_cast<size_t> (index)];
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo (PFactoryInfo* info)
{
	if (!info)
		return kInvalidArgument;
	*info = factoryInfo;
	return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses () { return static_cast<int32> (classes.size ()); }

tresult PLUGIN_API CPluginFactory::getClassInfo (int32 index, PClassInfo* info)
{
	const ClassEntry* entry = entryAt (index);
	if (!info || !entry)
		return kInvalidArgument;
	memcpy (info->cid, entry->info.cid, sizeof (TUID));
	info->cardinality = entry->info.cardinality;
	strncpy8 (info->category, entry->info.category, PClassInfo::kCategorySize);
	strncpy8 (info->name, entry->info.name, PClassInfo::kNameSize);
	return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2 (int32 index, PClassInfo2* info)
{
	const ClassEntry* entry = entryAt (index);
	if (!info || !entry)
		return kInvalidArgument;
	*info = entry->info;
	return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode (int32 index, PClassInfoW* info)
{
	const ClassEntry* entry = entryAt (index);
	if (!info || !entry)
		return kInvalidArgument;
	const PClassInfo2& source = entry->info;
	memcpy (info->cid, source.cid, sizeof (TUID));
	info->cardinality = source.cardinality;
	strncpy8 (info->category, source.category, PClassInfo::kCategorySize);
	info->classFlags = source.classFlags;
	strncpy8 (info->subCategories, source.subCategories, PClassInfo2::kSubCategoriesSize);
	// The ASCII strings are widened into the UTF-16 fields, each bounded by its field's size.
	UString (info->name, PClassInfo::kNameSize).fromAscii (source.name);
	UString (info->vendor, PClassInfoW::kVendorSize).fromAscii (source.vendor);
	UString (info->version, PClassInfoW::kVersionSize).fromAscii (source.version);
	UString (info->sdkVersion, PClassInfoW::kVersionSize).fromAscii (source.sdkVersion);
	return kResultOk;
}

tresult PLUGIN_API CPluginFactory::setHostContext (FUnknown* /*context*/) { return kNotImplemented; }

tresult PLUGIN_API CPluginFactory::createInstance (FIDString cid, FIDString interfaceId, void** obj)
{
	if (!cid || !interfaceId || !obj)
		return kInvalidArgument;
	*obj = nullptr;
	for (const auto& entry : classes)
	{
		if (!FUnknownPrivate::iidEqual (entry.info.cid, cid))
			continue;
		FUnknown* instance = entry.createFunc (entry.context);
		if (!instance)
			return kOutOfMemory;
		const tresult result = instance->queryInterface (interfaceId, obj);
		// Drops the reference the create function returned; on success the caller keeps the one
		// that queryInterface added.
		instance->release ();
		// Any failed query reads as kNoInterface, e.g. a class that lacks the requested interface.
		return result == kResultOk ? kResultOk : kNoInterface;
	}
	return kNoInterface;
}

} // namespace Steinberg
