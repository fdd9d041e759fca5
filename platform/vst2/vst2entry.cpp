#include "vst2entry.h"

#include "host.h"
#include "moduleentry.h"

#include "pluginterfaces/base/fplatform.h"

#include <dlfcn.h>

namespace {

// The module's own handle, as the host's dlopen gave it: reopened without loading, and closed again
// at once so the host's reference stays the only one.
void* ownHandle ()
{
	Dl_info info {};
	if (!dladdr (reinterpret_cast<void*> (&ownHandle), &info) || !info.dli_fname)
		return nullptr;
	void* handle = dlopen (info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
	if (handle)
		dlclose (handle);
	return handle;
}

vst2::AEffect* pluginMain (vst2::HostCallback host)
{
	if (Steinberg::Vst::Vst2Host::versionOf (host) == 0 || !Steinberg::enterModule (ownHandle ()))
		return nullptr;
	vst2::AEffect* effect = createEffectInstance (host);
	if (!effect)
		Steinberg::exitModule ();
	return effect;
}

} // namespace

extern "C" {
SMTG_EXPORT_SYMBOL vst2::AEffect* VSTPluginMain (vst2::HostCallback host) { return pluginMain (host); }
// Hosts from before VSTPluginMain look for "main".
SMTG_EXPORT_SYMBOL vst2::AEffect* vst2LegacyMain (vst2::HostCallback host) __asm__("main");
SMTG_EXPORT_SYMBOL vst2::AEffect* vst2LegacyMain (vst2::HostCallback host) { return pluginMain (host); }
}
