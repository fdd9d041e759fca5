#pragma once
// The main panel: the four loop strips with their automation markers, and the tab area with the
// sequencer, the oscilloscope and the settings opener.

#include "ui/editorpanel.h"

#include "processor/messagetypes.h"

#include "vstgui/lib/cframe.h"

#include <array>
#include <functional>

namespace bw3 {

using Steinberg::int32;

class AutomationPoint;
class Button;
class DropDown;
class Knob;
class Oscilloscope;
class SimpleDisplay;
class TabContainer;

class MainPanel : public EditorPanel
{
public:
	// The tag of the button that opens the settings; it is not a parameter.
	static constexpr int32 kSettingsTag = 2048;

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

	MainPanel (PanelContext& panelContext, std::function<void ()> openSettings)
	: EditorPanel (panelContext)
	, showSettings (std::move (openSettings))
	{}

	// Adds the strips and the tab area, with the sequencer view as its first tab, to the frame.
	void build (VSTGUI::CFrame& frame, VSTGUI::CViewContainer* sequencerView);

	void setButtonMode (float value);
	// The markers of the playing loop follow its steps; a full refresh shows which tracks act.
	void updateAutomation (const LoopSequencerData& data);
	// A click outside an unfolded effect menu closes it without choosing.
	void foldMenusOutside (const VSTGUI::CPoint& where);

	const LoopStrip& getStrip (int32 loop) const { return strips[static_cast<size_t> (loop)]; }
	TabContainer* getTabContainer () const { return tabContainer; }
	Oscilloscope* getOscilloscope () const { return oscilloscope; }

	// EditorPanel
	bool follows (int32 id) const override;
	void parameterChanged (int32 id, float value) override;
	void describeControls () override;
	void forget () override;

private:
	bool handleControl (VSTGUI::CControl& control) override;
	void createLoopStrip (VSTGUI::CFrame& frame, int32 loop);
	void createTabArea (VSTGUI::CFrame& frame, VSTGUI::CViewContainer* sequencerView);
	void updateStripDisplay (int32 id, float value);
	void setAutomationState (const LoopSequencerData& data);
	void describeParameter (int32 id);

	std::function<void ()> showSettings;
	std::array<LoopStrip, kNumLoops> strips {};
	Oscilloscope* oscilloscope {nullptr};
	TabContainer* tabContainer {nullptr};
	std::array<VSTGUI::CControl*, 2> tabButtons {};
	VSTGUI::CControl* settingsOpener {nullptr};
};

} // namespace bw3
