/*
 * Finds and loads a VST 3 binary on Linux and wraps it as a shared Module. A path is resolved to a
 * shared object, opened with dlopen, then its ModuleEntry and GetPluginFactory exports are looked
 * up and called in that order. Every failure after dlopen closes the handle before returning null
 * with a message, and calls ModuleExit once ModuleEntry has been called. The destructor undoes the
 * same steps in reverse. Factory and class descriptions are copied out of the SDK's fixed-size
 * char arrays into std::string.
 */
#include "host/module.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>

namespace bw3host {
namespace {

using ModuleEntryFunction = bool (*) (void*);
using ModuleExitFunction = bool (*) ();
using GetFactoryFunction = Steinberg::IPluginFactory*(PLUGIN_API*)();

constexpr const char* kArchitectureFolder = "x86_64-linux";

bool isDirectory (const std::string& path)
{
	struct stat info
	{};
	return ::stat (path.c_str (), &info) == 0 && S_ISDIR (info.st_mode);
}

bool isRegularFile (const std::string& path)
{
	struct stat info
	{};
	return ::stat (path.c_str (), &info) == 0 && S_ISREG (info.st_mode);
}

std::string withoutTrailingSlashes (std::string path)
{
	// Keeps a lone "/" so the root is never turned into an empty path.
	while (path.size () > 1 && path.back () == '/')
		path.pop_back ();
	return path;
}

// Example: "/p/Gain.vst3" gives "Gain"; a name whose only dot is its first character, like
// ".vst3", is kept whole.
std::string bundleStem (const std::string& bundlePath)
{
	const auto slash = bundlePath.find_last_of ('/');
	std::string name = slash == std::string::npos ? bundlePath : bundlePath.substr (slash + 1);
	const auto dot = name.find_last_of ('.');
	return dot == std::string::npos || dot == 0 ? name : name.substr (0, dot);
}

// strnlen stops at capacity, so an SDK array filled to the end without a terminator is still read
// within bounds.
std::string fixedString (const char* text, size_t capacity) { return std::string (text, strnlen (text, capacity)); }

void callModuleExit (void* handle)
{
	// A binary without ModuleExit is simply not called.
	if (auto exitFunction = reinterpret_cast<ModuleExitFunction> (dlsym (handle, "ModuleExit")))
		exitFunction ();
}

} // namespace

std::string Module::binaryPath (const std::string& path)
{
	// Example: "/p/Gain.vst3/" is cleaned to "/p/Gain.vst3" and, as a folder, resolves to
	// "/p/Gain.vst3/Contents/x86_64-linux/Gain.so" whether or not that file exists; openBinary
	// checks it.
	const std::string cleaned = withoutTrailingSlashes (path);
	if (isDirectory (cleaned))
		return cleaned + "/Contents/" + kArchitectureFolder + "/" + bundleStem (cleaned) + ".so";
	return isRegularFile (cleaned) ? cleaned : std::string ();
}

void* Module::openBinary (const std::string& path, std::string& binary, std::string& error)
{
	binary = binaryPath (path);
	if (binary.empty ())
	{
		error = "no bundle or module at '" + path + "'";
		return nullptr;
	}
	if (!isRegularFile (binary))
	{
		error = "bundle '" + path + "' has no binary '" + binary + "'";
		return nullptr;
	}
	// RTLD_NOW resolves every symbol at load, so a binary with missing dependencies fails here
	// rather than in a later call.
	void* handle = dlopen (binary.c_str (), RTLD_NOW | RTLD_LOCAL);
	if (!handle)
	{
		const char* reason = dlerror ();
		error = "cannot load '" + binary + "': " + (reason ? reason : "unknown reason");
	}
	return handle;
}

std::shared_ptr<Module> Module::load (const std::string& path, std::string& error)
{
	std::string binary;
	void* handle = openBinary (path, binary, error);
	if (!handle)
		return nullptr;

	auto entry = reinterpret_cast<ModuleEntryFunction> (dlsym (handle, "ModuleEntry"));
	auto getFactory = reinterpret_cast<GetFactoryFunction> (dlsym (handle, "GetPluginFactory"));
	if (!entry || !getFactory)
	{
		// When both exports are missing the message names ModuleEntry only.
		error = std::string ("'") + binary + "' does not export " + (entry ? "GetPluginFactory" : "ModuleEntry");
		dlclose (handle);
		return nullptr;
	}
	if (!entry (handle))
	{
		error = "ModuleEntry of '" + binary + "' failed";
		callModuleExit (handle);
		dlclose (handle);
		return nullptr;
	}

	// GetPluginFactory hands out a reference that the module's owner gives back.
	Steinberg::IPtr<Steinberg::IPluginFactory> factory = Steinberg::owned (getFactory ());
	if (!factory)
	{
		error = "GetPluginFactory of '" + binary + "' returned no factory";
		callModuleExit (handle);
		dlclose (handle);
		return nullptr;
	}
	return std::shared_ptr<Module> (new Module (handle, binary, std::move (factory)));
}

Module::Module (void* handle, std::string path, Steinberg::IPtr<Steinberg::IPluginFactory> factory)
: handle_ (handle)
, path_ (std::move (path))
, factory_ (std::move (factory))
{}

Module::~Module ()
{
	// The factory's release code lives in the binary, so it must run before ModuleExit and dlclose
	// unmap it.
	factory_ = nullptr;
	callModuleExit (handle_);
	dlclose (handle_);
}

FactoryInfo Module::factoryInfo () const
{
	Steinberg::PFactoryInfo info {};
	FactoryInfo result;
	if (factory_->getFactoryInfo (&info) != Steinberg::kResultOk)
		return result;
	result.vendor = fixedString (info.vendor, sizeof info.vendor);
	result.url = fixedString (info.url, sizeof info.url);
	result.email = fixedString (info.email, sizeof info.email);
	result.flags = info.flags;
	return result;
}

std::vector<ClassInfo> Module::classes () const
{
	std::vector<ClassInfo> result;
	// Null when the factory lacks IPluginFactory2; each class then falls back to the basic
	// PClassInfo and hasExtendedInfo stays false.
	Steinberg::FUnknownPtr<Steinberg::IPluginFactory2> factory2 (factory_);
	const Steinberg::int32 count = factory_->countClasses ();
	for (Steinberg::int32 i = 0; i < count; ++i)
	{
		ClassInfo entry;
		Steinberg::PClassInfo2 info2 {};
		Steinberg::PClassInfo info {};
		if (factory2 && factory2->getClassInfo2 (i, &info2) == Steinberg::kResultOk)
		{
			std::memcpy (entry.cid, info2.cid, sizeof entry.cid);
			entry.cardinality = info2.cardinality;
			entry.category = fixedString (info2.category, sizeof info2.category);
			entry.name = fixedString (info2.name, sizeof info2.name);
			entry.hasExtendedInfo = true;
			entry.classFlags = info2.classFlags;
			entry.subCategories = fixedString (info2.subCategories, sizeof info2.subCategories);
			entry.vendor = fixedString (info2.vendor, sizeof info2.vendor);
			entry.version = fixedString (info2.version, sizeof info2.version);
			entry.sdkVersion = fixedString (info2.sdkVersion, sizeof info2.sdkVersion);
		}
		else if (factory_->getClassInfo (i, &info) == Steinberg::kResultOk)
		{
			std::memcpy (entry.cid, info.cid, sizeof entry.cid);
			entry.cardinality = info.cardinality;
			entry.category = fixedString (info.category, sizeof info.category);
			entry.name = fixedString (info.name, sizeof info.name);
		}
		else
		{
			// A class whose info cannot be read is left out, so indices in the result need not
			// match factory indices.
			continue;
		}
		result.push_back (entry);
	}
	return result;
}

bool Module::findClass (const std::string& category, ClassInfo& found) const
{
	// Builds a fresh classes() list on each call and walks it in factory order, so the first match
	// wins.
	for (const ClassInfo& entry : classes ())
	{
		if (entry.category == category)
		{
			found = entry;
			return true;
		}
	}
	return false;
}

} // namespace bw3host
