#pragma once

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"

#include <memory>
#include <string>
#include <vector>

namespace bw3host {

struct FactoryInfo
{
	std::string vendor;
	std::string url;
	std::string email;
	Steinberg::int32 flags = 0;
};

// One class of the factory, with the PClassInfo2 details when the factory offers them.
struct ClassInfo
{
	Steinberg::TUID cid = {};
	Steinberg::int32 cardinality = 0;
	std::string category;
	std::string name;
	bool hasExtendedInfo = false;
	Steinberg::uint32 classFlags = 0;
	std::string subCategories;
	std::string vendor;
	std::string version;
	std::string sdkVersion;
};

// A VST 3 module loaded the way a Linux DAW loads it: dlopen, ModuleEntry, GetPluginFactory; and on
// destruction the factory released, ModuleExit and dlclose. Shared so that instances created from
// it keep the code mapped for as long as they live.
class Module
{
public:
	// `path` is a bundle folder (Name.vst3, the binary is Contents/x86_64-linux/Name.so) or a
	// shared object. Returns nullptr and a reason in `error` when anything is missing.
	static std::shared_ptr<Module> load (const std::string& path, std::string& error);

	// The binary that a bundle path resolves to; empty for a path that is neither bundle nor file.
	static std::string binaryPath (const std::string& path);
	// dlopen of the binary that `path` resolves to (named in `binary`); null and a reason on failure.
	static void* openBinary (const std::string& path, std::string& binary, std::string& error);

	~Module ();
	Module (const Module&) = delete;
	Module& operator= (const Module&) = delete;

	Steinberg::IPluginFactory* factory () const { return factory_.get (); }
	const std::string& path () const { return path_; }

	FactoryInfo factoryInfo () const;
	std::vector<ClassInfo> classes () const;

	// The first class of the given category, e.g. kVstAudioEffectClass; false when there is none.
	bool findClass (const std::string& category, ClassInfo& found) const;

private:
	Module (void* handle, std::string path, Steinberg::IPtr<Steinberg::IPluginFactory> factory);

	void* handle_ = nullptr;
	std::string path_;
	Steinberg::IPtr<Steinberg::IPluginFactory> factory_;
};

} // namespace bw3host
