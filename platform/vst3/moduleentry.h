#pragma once
// Module initialisation hooks: the plug-in defines these; the entry points call them once per
// balanced load.

bool InitModule ();
bool DeinitModule ();

namespace Steinberg {
// The shared-object handle the host gave on the first entry (null before it and after the last exit).
void* getModuleHandle ();
} // namespace Steinberg
