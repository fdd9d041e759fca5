/*
 * Counts balanced loads across all four exported entry points: the first successful entry runs
 * InitModule, and the last exit runs DeinitModule.
 */
#include "moduleentry.h"

#include "pluginterfaces/base/fplatform.h"

namespace {
int moduleRefCount = 0;
} // namespace

namespace Steinberg {
bool enterModule (void* handle)
{
	if (!handle)
		return false;
	if (++moduleRefCount > 1)
		return true;
	if (InitModule ())
		return true;
	// A failed InitModule resets the count, so the next entry tries again.
	moduleRefCount = 0;
	return false;
}

bool exitModule ()
{
	// An exit with no matching entry returns false and leaves the count alone.
	if (moduleRefCount == 0)
		return false;
	if (--moduleRefCount > 0)
		return true;
	return DeinitModule ();
}
} // namespace Steinberg

// Linux hosts call ModuleEntry/ModuleExit; bundleEntry/bundleExit serve hosts that use the
// bundle names.
extern "C" {
SMTG_EXPORT_SYMBOL bool ModuleEntry (void* sharedLibraryHandle) { return Steinberg::enterModule (sharedLibraryHandle); }
SMTG_EXPORT_SYMBOL bool ModuleExit () { return Steinberg::exitModule (); }
SMTG_EXPORT_SYMBOL bool bundleEntry (void* bundleRef) { return Steinberg::enterModule (bundleRef); }
SMTG_EXPORT_SYMBOL bool bundleExit () { return Steinberg::exitModule (); }
}
