/*
 * Loads a VST 2 binary through Module::openBinary and looks up both entry points. It prefers
 * VSTPluginMain and falls back to "main". It fails, closing the handle, when neither exists. A
 * shared_ptr keeps the library loaded while effects use it, and the destructor unloads it.
 */
#include "host/vst2module.h"

#include "host/module.h"

#include <dlfcn.h>

namespace bw3host {

std::shared_ptr<Vst2Module> Vst2Module::load (const std::string& path, std::string& error)
{
	std::string binary;
	void* handle = Module::openBinary (path, binary, error);
	if (!handle)
		return nullptr;
	// "main" is kept even when VSTPluginMain exists, so that callEntry can test it on its own.
	auto legacy = reinterpret_cast<vst2::PluginEntryProc> (dlsym (handle, "main"));
	auto entry = reinterpret_cast<vst2::PluginEntryProc> (dlsym (handle, "VSTPluginMain"));
	if (!entry)
		entry = legacy;
	if (!entry)
	{
		error = "'" + binary + "' exports neither VSTPluginMain nor main";
		// No module will own the handle, so it is closed here.
		dlclose (handle);
		return nullptr;
	}
	return std::shared_ptr<Vst2Module> (new Vst2Module (handle, binary, entry, legacy));
}

Vst2Module::Vst2Module (void* handle, std::string path, vst2::PluginEntryProc pluginMain, vst2::PluginEntryProc oldMain)
: handle_ (handle)
, path_ (std::move (path))
, entry_ (pluginMain)
, legacyEntry_ (oldMain)
{}

Vst2Module::~Vst2Module () { dlclose (handle_); }

} // namespace bw3host
