#pragma once
// What the editor's panels share: the controller's parameters, the host's edit gestures, the
// artwork of the current open and the table of the controls that show each parameter.

#include "ui/editgestures.h"
#include "ui/editorbitmaps.h"

#include "paramids.h"

#include "public.sdk/source/vst/vsteditcontroller.h"
#include "vstgui/lib/controls/ccontrol.h"

#include <array>
#include <string>

namespace bw3 {

using Steinberg::int32;
using Steinberg::Vst::EditController;
using Steinberg::Vst::ParameterInfo;
using Steinberg::Vst::ParamID;

using ControlTable = std::array<VSTGUI::CControl*, kParamCount>;

class PanelContext
{
public:
	PanelContext (EditController* editController, EditGestures& editGestures, const EditorBitmaps& editorBitmaps,
	              ControlTable& controls)
	: controller (editController)
	, gestures (editGestures)
	, bitmaps (editorBitmaps)
	, controlByTag (controls)
	{}

	static constexpr bool isParameter (int32 id) { return id >= 0 && id < static_cast<int32> (kParamCount); }
	// A parameter's loop within its group of four per-loop parameters, or -1.
	static constexpr int32 loopOf (int32 id, ParamID groupBase)
	{
		const int32 loop = id - static_cast<int32> (groupBase);
		return (loop >= 0 && loop < kNumLoops) ? loop : -1;
	}

	EditController* getController () const { return controller; }
	const EditorBitmaps& getBitmaps () const { return bitmaps; }

	double parameterValue (ParamID id) const;
	ParameterInfo parameterInfo (ParamID id) const;
	// The controller's text for a value, as UTF-8; empty when it has none.
	std::string valueString (ParamID id, float value) const;
	// A parameter's value as the window shows it.
	std::string shownValue (int32 id, float value) const;
	// Sets the parameter and tells the host, inside a gesture of the id.
	void edit (ParamID id, double value) { gestures.edit (id, value); }
	// The control that shows a parameter; ids that are no parameters are not entered.
	void registerControl (int32 id, VSTGUI::CControl* control);

private:
	EditController* controller;
	EditGestures& gestures;
	const EditorBitmaps& bitmaps;
	ControlTable& controlByTag;
};

} // namespace bw3
