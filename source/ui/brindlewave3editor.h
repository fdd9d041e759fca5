#pragma once
// The plug-in window: four loop strips, the tab area with the sequencer and the oscilloscope, and
// the settings overlay. Everything runs on the user-interface thread.

#include "ui/editgestures.h"
#include "ui/editorbitmaps.h"
#include "ui/parameterlistener.h"

#include "processor/messagetypes.h"

#include "vstguieditor.h"

#include "vstgui/lib/cframe.h"
#include "vstgui/lib/controls/icontrollistener.h"
#include "vstgui/lib/dragging.h"

#include <array>
#include <string>

class AutomationPoint;
class BackgroundView;
class Button;
class DropDown;
class DropdownSpin;
class Knob;
class Oscilloscope;
class SettingsView;
class SimpleDisplay;
class Slider;
class SliderContainer;
class Switch;
class TabContainer;
class WebLink;

namespace Steinberg {
namespace Vst {

class Brindlewave3Controller;

class Brindlewave3Editor
: public VSTGUIEditor
, public VSTGUI::IControlListener
, public VSTGUI::IMouseObserver
, public VSTGUI::IDropTarget
{
public:
	// Tags of the two controls that open and close the settings; they are not parameters.
	static constexpr int32 kSettingsTag = 2048;
	static constexpr int32 kCloseSettingsTag = 8192;
	// The clear and help buttons are found by identity; their tags only keep them apart from parameters.
	static constexpr int32 kClearTag = 4096;
	static constexpr int32 kHelpTag = 16384;

	static constexpr bool isParameter (int32 id) { return id >= 0 && id < static_cast<int32> (kParamCount); }

	// The controls of one loop slot.
	struct LoopStrip
	{
		Knob* fxParamKnob {nullptr};
		Knob* sizeKnob {nullptr};
		Knob* dryWetKnob {nullptr};
		Knob* pitchKnob {nullptr};
		Button* loopButton {nullptr};
		Button* fxButton {nullptr};
		DropDown* fxMenu {nullptr};
		Button* reverseButton {nullptr};
		Button* freePitchButton {nullptr};
		SimpleDisplay* sizeDisplay {nullptr};
		SimpleDisplay* dryWetDisplay {nullptr};
		SimpleDisplay* fxParamDisplay {nullptr};
		SimpleDisplay* pitchDisplay {nullptr};
		// By sequencer track: length, dry/wet, effect parameter, pitch.
		std::array<AutomationPoint*, kNumSeqTracks> automation {};
	};

	struct SequencerControls
	{
		VSTGUI::CViewContainer* view {nullptr};
		SliderContainer* sliders {nullptr};
		std::array<Slider*, kNumSteps> steps {};
		DropdownSpin* loopMenu {nullptr};
		DropdownSpin* targetMenu {nullptr};
		DropdownSpin* speedMenu {nullptr};
		Button* recallButton {nullptr};
		Button* clearButton {nullptr};
	};

	struct SettingsControls
	{
		SettingsView* view {nullptr};
		Button* closeButton {nullptr};
		Button* helpButton {nullptr};
		WebLink* webLink {nullptr};
		DropDown* sizeMenu {nullptr};
		DropDown* scopeMenu {nullptr};
		Switch* buttonModeSwitch {nullptr};
		Switch* followSwitch {nullptr};
	};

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
	void setButtonMode (float value);
	void processOscilloscope (const char* data, int32 size);
	void updateStepSequencer (LoopSequencerData data);
	void showSettings ();
	void hideSettings ();
	bool isEditorOpen () const { return isOpen; }

	// Edit gestures of the controls, on the id that each control edits; only parameters of this
	// plug-in reach the host.
	void beginEdit (int32_t index) override;
	void endEdit (int32_t index) override;

	// IControlListener
	void valueChanged (VSTGUI::CControl* control) override;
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

	// The open window's parts, for the host's tools and the tests.
	const LoopStrip& getStrip (int32 loop) const { return strips[static_cast<size_t> (loop)]; }
	const SequencerControls& getSequencer () const { return sequencer; }
	const SettingsControls& getSettings () const { return settings; }
	TabContainer* getTabContainer () const { return tabContainer; }
	Oscilloscope* getOscilloscope () const { return oscilloscope; }
	VSTGUI::CControl* getControl (int32 id) const;

private:
	// Window shell
	bool isFixedSizeHost () const;
	double parameterValue (ParamID id) const;
	void edit (ParamID id, double value);
	static bool isStepTag (int32_t tag);
	// The id that a control's edits go to: all step sliders edit the first step's.
	static ParamID editedId (int32_t tag);
	void attachParameterListener ();
	void detachParameterListener ();
	void applyInitialZoom ();
	void setFrameZoom (double zoom);
	void registerControl (int32 id, VSTGUI::CControl* control);

	// Main panel
	void createLoopStrip (int32 loop);
	void createTabArea ();
	std::string valueString (ParamID id, float value) const;
	void updateStripDisplay (int32 id, float value);
	void chooseSequencerLoop (float value);

	// Sequencer view
	void createSequencerView ();
	void createSequencerCaptions ();
	void sendSliderValueToProcessor (int32 step, double value);
	void sendSpeedValueToProcessor (double value);
	void sendClearToProcessor (int32 all);
	void sendStepMessage (const char* id, const char* attribute, int32 step, double value);
	void onClearButton (float value);
	void setAutomationState (const LoopSequencerData& data);
	void setSliderState (const LoopSequencerData& data);
	void processStep (int32 step);
	void followPlayingLoop (int32 playingLoop);
	int32 shownLoop () const;
	// The record of the track the sliders show, or null when the stored choice is out of range.
	const SequencerTrackRecord* shownRecord (const LoopSequencerData& data) const;
	int32 shownTrack () const;

	// Settings view
	void createSettingsView ();

	// Tooltips: each control's name, value and the gestures that nothing on screen shows.
	void describeControls ();
	void describeParameter (int32 id);
	void describeSteps ();
	// A parameter's value as the window shows it.
	std::string shownValue (int32 id, float value) const;

	Brindlewave3Controller* owner () const;

	bool isOpen {false};
	std::array<VSTGUI::CControl*, kParamCount> controlByTag {};
	EditGestures gestures;
	ViewRect initialSize;
	std::string hostName;
	ParameterListener parameterListener;

	EditorBitmaps bitmaps;
	BackgroundView* background {nullptr};
	Oscilloscope* oscilloscope {nullptr};
	TabContainer* tabContainer {nullptr};
	std::array<VSTGUI::CControl*, 2> tabButtons {};
	VSTGUI::CControl* settingsOpener {nullptr};
	std::array<LoopStrip, kNumLoops> strips {};
	SequencerControls sequencer;
	SettingsControls settings;
};

} // namespace Vst
} // namespace Steinberg
