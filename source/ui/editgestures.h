#pragma once
// The host's edit gestures for the editor's edits. A host records automation and marks its project
// changed from them, so every edit lies inside a gesture of its own id and no gesture is empty: a
// control's gesture reaches the host with its first edit, controls that edit one id share one
// gesture, and an edit outside every control's gesture gets one around it.

#include "paramids.h"

#include "pluginterfaces/vst/vsttypes.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include <array>

namespace bw3 {

using Steinberg::int32;
using Steinberg::Vst::EditController;
using Steinberg::Vst::ParamID;
using Steinberg::Vst::ParamValue;

class EditGestures
{
public:
	void setController (EditController* editController) { controller = editController; }

	// A control's press, drag or pick begins and ends; ids that are no parameters are ignored.
	void begin (ParamID id);
	void end (ParamID id);
	// Sets the parameter and tells the host, inside a gesture of the id.
	void edit (ParamID id, ParamValue value);
	// Ends what controls still hold (the window closes during a press).
	void endAll ();

	bool isHeld (ParamID id) const { return id < kParamCount && holders[id] > 0; }

private:
	void close (ParamID id);

	EditController* controller {nullptr};
	// Controls inside a gesture, per id.
	std::array<int32, kParamCount> holders {};
	// Whether the host has heard the gesture's begin.
	std::array<bool, kParamCount> announced {};
};

} // namespace bw3
