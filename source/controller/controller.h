#pragma once
// The edit controller: the parameter set, units, program list, its own small state and the
// mirror of the processor state.

#include "public.sdk/source/vst/vsteditcontroller.h"

#include <string>

namespace bw3 {

using Steinberg::char8;
using Steinberg::FIDString;
using Steinberg::FUnknown;
using Steinberg::IBStream;
using Steinberg::int32;
using Steinberg::IPlugView;
using Steinberg::tresult;
using Steinberg::Vst::EditControllerEx1;
using Steinberg::Vst::IEditController;
using Steinberg::Vst::IMessage;
using Steinberg::Vst::KnobMode;
using Steinberg::Vst::ParamID;
using Steinberg::Vst::ParamValue;
using Steinberg::Vst::ProgramListID;
using Steinberg::Vst::ProgramListInfo;
using Steinberg::Vst::String128;

class Brindlewave3Editor;

// No MIDI controller is ever assigned, so the controller offers neither MIDI mapping nor live MIDI
// learn: a host that found IMidiLearn would send it every controller move for nothing.
class Brindlewave3Controller : public EditControllerEx1
{
public:
	static FUnknown* createInstance (void*) { return static_cast<IEditController*> (new Brindlewave3Controller); }

	//---IPluginBase
	tresult PLUGIN_API initialize (FUnknown* context) SMTG_OVERRIDE;
	tresult PLUGIN_API terminate () SMTG_OVERRIDE;

	//---IEditController
	tresult PLUGIN_API setComponentState (IBStream* state) SMTG_OVERRIDE;
	tresult PLUGIN_API setState (IBStream* state) SMTG_OVERRIDE;
	tresult PLUGIN_API getState (IBStream* state) SMTG_OVERRIDE;
	tresult PLUGIN_API setParamNormalized (ParamID tag, ParamValue value) SMTG_OVERRIDE;
	tresult PLUGIN_API getParamStringByValue (ParamID tag, ParamValue valueNormalized, String128 string) SMTG_OVERRIDE;
	ParamValue PLUGIN_API normalizedParamToPlain (ParamID tag, ParamValue valueNormalized) SMTG_OVERRIDE;
	IPlugView* PLUGIN_API createView (FIDString name) SMTG_OVERRIDE;

	//---IConnectionPoint: the processor's display data goes to the open editor.
	tresult PLUGIN_API notify (IMessage* message) SMTG_OVERRIDE;

	//---IEditController2
	tresult PLUGIN_API setKnobMode (KnobMode mode) SMTG_OVERRIDE;

	//---ComponentBase
	tresult receiveText (const char8* text) SMTG_OVERRIDE;

	//---IUnitInfo
	int32 PLUGIN_API getProgramListCount () SMTG_OVERRIDE;
	tresult PLUGIN_API getProgramListInfo (int32 listIndex, ProgramListInfo& info) SMTG_OVERRIDE;
	tresult PLUGIN_API getProgramName (ProgramListID listId, int32 programIndex, String128 name) SMTG_OVERRIDE;

	const std::string& getHostName () const { return hostName; }
	// The editor that is open now; only it receives the processor's display data.
	void setOpenEditor (Brindlewave3Editor* openEditor) { editor = openEditor; }
	void editorClosed (const Brindlewave3Editor* closed)
	{
		if (editor == closed)
			editor = nullptr;
	}
	Brindlewave3Editor* getOpenEditor () const { return editor; }

	OBJ_METHODS (Brindlewave3Controller, EditControllerEx1)

private:
	Brindlewave3Editor* editor = nullptr;
	std::string hostName;
};

} // namespace bw3
