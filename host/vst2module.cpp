#include "host/vst2module.h"

#include "host/module.h"

#include <dlfcn.h>

namespace bw3host {

std::shared_ptr<Vst2Module> Vst2Module::load(const std::string& path, std::string& error)
{
	const std::string binary = Module::binaryPath(path);
	if (binary.empty())
	{
		error = "no plug-in at '" + path + "'";
		return nullptr;
	}
	void* handle = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
	if (!handle)
	{
		const char* reason = dlerror();
		error = "cannot load '" + binary + "': " + (reason ? reason : "unknown reason");
		return nullptr;
	}
	auto legacy = reinterpret_cast<vst2::PluginEntryProc>(dlsym(handle, "main"));
	auto entry = reinterpret_cast<vst2::PluginEntryProc>(dlsym(handle, "VSTPluginMain"));
	if (!entry)
		entry = legacy;
	if (!entry)
	{
		error = "'" + binary + "' exports neither VSTPluginMain nor main";
		dlclose(handle);
		return nullptr;
	}
	return std::shared_ptr<Vst2Module>(new Vst2Module(handle, binary, entry, legacy));
}

Vst2Module::Vst2Module(void* handle, std::string path, vst2::PluginEntryProc pluginMain, vst2::PluginEntryProc oldMain)
: handle_(handle), path_(std::move(path)), entry_(pluginMain), legacyEntry_(oldMain)
{
}

Vst2Module::~Vst2Module()
{
	dlclose(handle_);
}

} // namespace bw3host
