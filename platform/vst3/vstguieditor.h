#pragma once
// The plug-in view base that hosts a VSTGUI frame: the host's IPlugView calls become open/close of the
// derived editor, edits of its controls go to the edit controller, and the run loop of this view's
// plug frame drives the frame's window and timers while the view is attached. The same run loop
// ticks the processor's timers of this instance when its host context offers none.

#include "runloopticker.h"

#include "vstgui/lib/cframe.h"
#include "vstgui/lib/platform/linux/x11runloop.h"

#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include <memory>

namespace Steinberg {
namespace Vst {

class VSTGUIEditor
: public EditorView
, public VSTGUI::VSTGUIEditorInterface
, public IPlugViewContentScaleSupport
{
public:
	// editController is the EditController that created the view.
	VSTGUIEditor (void* editController, ViewRect* size = nullptr);
	~VSTGUIEditor () override;

	// Build the frame inside parent (an X11 window id); called when the host attaches the view.
	virtual bool PLUGIN_API open (void* parent,
	                              const VSTGUI::PlatformType& platformType = VSTGUI::PlatformType::kDefaultNative) = 0;
	// Tear it down; called when the host removes the view.
	virtual void PLUGIN_API close () = 0;

	// Edit gestures of the controls, to the controller.
	void beginEdit (int32_t index) override;
	void endEdit (int32_t index) override;
	tresult performEdit (ParamID tag, ParamValue valueNormalized);
	int32_t getKnobMode () const override;
	double getContentScaleFactor () const { return contentScaleFactor; }

	// IPlugView
	tresult PLUGIN_API isPlatformTypeSupported (FIDString type) SMTG_OVERRIDE;
	tresult PLUGIN_API attached (void* parent, FIDString type) SMTG_OVERRIDE;
	tresult PLUGIN_API removed () SMTG_OVERRIDE;
	tresult PLUGIN_API onSize (ViewRect* newSize) SMTG_OVERRIDE;
	tresult PLUGIN_API setFrame (IPlugFrame* frame) SMTG_OVERRIDE;
	// Keys that the host passes on go to the frame's focus view.
	tresult PLUGIN_API onKeyDown (char16 key, int16 keyCode, int16 modifiers) SMTG_OVERRIDE;

	// IPlugViewContentScaleSupport
	tresult PLUGIN_API setContentScaleFactor (ScaleFactor factor) SMTG_OVERRIDE;

	OBJ_METHODS (VSTGUIEditor, EditorView)
	DEFINE_INTERFACES
	DEF_INTERFACE (IPlugViewContentScaleSupport)
	END_DEFINE_INTERFACES (EditorView)
	REFCOUNT_METHODS (EditorView)

private:
	void useRunLoop ();
	void releaseRunLoop ();

	double contentScaleFactor {1.};
	// The plug frame's run loop; used only between attached and removed.
	IPtr<Linux::IRunLoop> plugFrameRunLoop;
	std::shared_ptr<VSTGUI::X11::IRunLoop> frameRunLoop;
	RunLoopTicker ticker;
};

} // namespace Vst
} // namespace Steinberg
