#pragma once
// Forwards every parameter change of the controller to the open editor.

#include "base/source/fobject.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include <vector>

namespace bw3 {

using Steinberg::FObject;
using Steinberg::FUnknown;
using Steinberg::int32;
using Steinberg::IPtr;
using Steinberg::Vst::EditController;
using Steinberg::Vst::Parameter;

class Brindlewave3Editor;

class ParameterListener : public FObject
{
public:
	Brindlewave3Editor* editor {nullptr};

	// Becomes a dependent of every parameter the controller has. The parameters are held until
	// detach, so a controller terminated while the window is open leaves nothing dangling.
	void attach (EditController& controller, int32 parameterCount);
	void detach ();
	size_t attachedCount () const { return attached.size (); }

	void PLUGIN_API update (FUnknown* changed, int32 message) override;

private:
	std::vector<IPtr<Parameter>> attached;
};

} // namespace bw3
