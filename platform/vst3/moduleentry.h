#pragma once
// Module initialisation hooks: the plug-in defines these; the entry points call them once per
// balanced load.

bool InitModule ();
bool DeinitModule ();

namespace Steinberg {
// One balanced load of the module: the first runs InitModule, the last exit DeinitModule. Every
// entry point (VST 3 module entry, VST 2 effect) takes one and gives it back.
bool enterModule (void* handle);
bool exitModule ();
} // namespace Steinberg
