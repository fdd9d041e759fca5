#pragma once
// The VST 2 entry: the plug-in defines createEffectInstance; VSTPluginMain (and main for old Linux
// hosts) call it once the host has shown a VST version and the module is initialised.

#include "vst2abi.h"

// Creates the effect for a host (Vst2Wrapper::create with the plug-in's classes); null on failure.
vst2::AEffect* createEffectInstance (vst2::HostCallback host);
