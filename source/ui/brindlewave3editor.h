#pragma once
// The plug-in window's shell: the frame and its size and zoom, the host's edit gestures, and the
// three panels it holds (main, sequencer, settings), to which it routes parameter changes and the
// processor's messages. Everything runs on the user-interface thread.

#include "ui/editgestures.h"
#include "ui/editorbitmaps.h"
#include "ui/mainpanel.h"
#include "ui/panelcontext.h"
#include "ui/parameterlistener.h"
#include "ui/sequencerpanel.h"
#include "ui/settingspanel.h"

#include "processor/messagetypes.h"

#include "vstguieditor.h"

#include "vstgui/lib/cframe.h"
#include "vstgui/lib/dragging.h"

#include <array>
#include <string>

namespace bw3 {

using Steinberg::int32;
using Steinberg::tresult;
using Steinberg::ViewRect;
using Steinberg::Vst::VSTGUIEditor;

class Brindlewave3Controller;

class Brindlewave3Editor
: public VSTGUIEditor
, public VSTGUI::IMouseObserver
, public VSTGUI::IDropTarget
{
public:
	Brindlewave3Editor (void* editController, ViewRect* size);
	~Brindlewave3Editor () override;

	void setHostName (const std::string& name) { hostName = name; }

	// VSTGUIEditor
	bool PLUGIN_API open (void* parent, const VSTGUI::PlatformType& type) override;
	void PLUGIN_API close () override;

	// IPlugView
	tresult PLUGIN_API getSize (ViewRect* size) override;
	tresult PLUGIN_API onSize (ViewRect* newSize) override;
	tresult PLUGIN_API checkSizeConstraint (ViewRect* proposed) override;
	// IPlugViewContentScaleSupport
	tresult PLUGIN_API setContentScaleFactor (ScaleFactor factor) override;

	// Asks the host for the window size of a size-parameter value.
	void resize (double value);
	// Brings the controls in line with a parameter change, whatever its source.
	void setParameter (int32 id, float value);
	void processOscilloscope (const char* data, int32 size);
	void updateStepSequencer (LoopSequencerData data);
	void showSettings ();
	void hideSettings ();
	bool isEditorOpen () const { return isOpen; }

	// Edit gestures of the controls, on the id that each control edits; only parameters of this
	// plug-in reach the host.
	void beginEdit (int32_t index) override;
	void endEdit (int32_t index) override;

	// IMouseObserver
	void onMouseEntered (VSTGUI::CView* view, VSTGUI::CFrame* frame) override;
	void onMouseExited (VSTGUI::CView* view, VSTGUI::CFrame* frame) override;
	VSTGUI::CMouseEventResult onMouseMoved (VSTGUI::CFrame* frame, const VSTGUI::CPoint& where,
	                                        const VSTGUI::CButtonState& buttons) override;
	VSTGUI::CMouseEventResult onMouseDown (VSTGUI::CFrame* frame, const VSTGUI::CPoint& where,
	                                       const VSTGUI::CButtonState& buttons) override;
	// IDropTarget
	VSTGUI::DragOperation onDragEnter (VSTGUI::DragEventData data) override;
	VSTGUI::DragOperation onDragMove (VSTGUI::DragEventData data) override;
	void onDragLeave (VSTGUI::DragEventData data) override;
	bool onDrop (VSTGUI::DragEventData data) override;

	// Loads one VST 3 preset file of this plug-in into controller and processor.
	bool loadVST3Preset (const std::string& path);

	// The open window's panels, for the host's tools and the tests.
	const MainPanel& getMainPanel () const { return mainPanel; }
	MainPanel& getMainPanel () { return mainPanel; }
	const SequencerPanel& getSequencerPanel () const { return sequencerPanel; }
	const SettingsPanel& getSettingsPanel () const { return settingsPanel; }
	VSTGUI::CControl* getControl (int32 id) const;

private:
	bool isFixedSizeHost () const;
	void attachParameterListener ();
	void detachParameterListener ();
	void applyInitialZoom ();
	void setFrameZoom (double zoom);
	std::array<EditorPanel*, 3> panels () { return {&mainPanel, &sequencerPanel, &settingsPanel}; }

	Brindlewave3Controller* owner () const;

	bool isOpen {false};
	ControlTable controlByTag {};
	EditGestures gestures;
	ViewRect initialSize;
	std::string hostName;
	ParameterListener parameterListener;

	EditorBitmaps bitmaps;
	PanelContext panelContext;
	MainPanel mainPanel;
	SequencerPanel sequencerPanel;
	SettingsPanel settingsPanel;
};

} // namespace bw3
