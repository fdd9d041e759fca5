#pragma once

#include "platform/vst2/vst2abi.h"

#include <memory>
#include <string>

namespace bw3host {

// A VST 2 plug-in loaded the way a Linux VST 2 host loads it: dlopen of the .so (or of the binary
// inside a VST 3 bundle) and its VSTPluginMain, falling back to the old "main". dlclose on
// destruction; effects made from it hold it.
class Vst2Module
{
public:
	static std::shared_ptr<Vst2Module> load (const std::string& path, std::string& error);
	~Vst2Module ();
	Vst2Module (const Vst2Module&) = delete;
	Vst2Module& operator= (const Vst2Module&) = delete;

	vst2::PluginEntryProc entry () const { return entry_; }
	// The exported "main", or null when the module has none.
	vst2::PluginEntryProc legacyEntry () const { return legacyEntry_; }
	const std::string& path () const { return path_; }

private:
	Vst2Module (void* handle, std::string path, vst2::PluginEntryProc pluginMain, vst2::PluginEntryProc oldMain);

	void* handle_;
	std::string path_;
	vst2::PluginEntryProc entry_;
	vst2::PluginEntryProc legacyEntry_;
};

} // namespace bw3host
