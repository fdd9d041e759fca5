#pragma once
// The sequencer view, first tab of the main panel: sixteen step sliders, the loop, track and speed
// menus, clear and recall, and the messages that edit the processor's sequencer.

#include "ui/editorpanel.h"

#include "processor/messagetypes.h"

#include "vstgui/lib/cviewcontainer.h"

#include <array>

namespace bw3 {

using Steinberg::int32;
using Steinberg::Vst::ParamID;

class Button;
class DropdownSpin;
class Slider;
class SliderContainer;

class SequencerPanel : public EditorPanel
{
public:
	// The clear button is found by identity; its tag only keeps it apart from parameters.
	static constexpr int32 kClearTag = 4096;

	struct Controls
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

	using EditorPanel::EditorPanel;

	// The view, for the main panel's tab area to hold.
	VSTGUI::CViewContainer* createSequencerView ();

	// The id that a control's edits go to: all step sliders edit the first step's.
	static ParamID editedId (int32_t tag);

	// Whether a record holds the track that the sliders show.
	bool showsTrackOf (const LoopSequencerData& data) const { return shownRecord (data) != nullptr; }
	void updateStepSequencer (const LoopSequencerData& data);

	const Controls& getControls () const { return sequencer; }

	// EditorPanel
	bool follows (int32 id) const override;
	void parameterChanged (int32 id, float value) override;
	void describeControls () override;
	void forget () override { sequencer = {}; }

private:
	bool handleControl (VSTGUI::CControl& control) override;
	static bool isStepTag (int32_t tag);
	void createSequencerCaptions ();
	void chooseSequencerLoop (float value);
	void sendSliderValueToProcessor (int32 step, double value);
	void sendSpeedValueToProcessor (double value);
	void sendClearToProcessor (int32 all);
	void sendStepMessage (const char* id, const char* attribute, int32 step, double value);
	void onClearButton (float value);
	void setSliderState (const LoopSequencerData& data);
	void processStep (int32 step);
	void followPlayingLoop (int32 playingLoop);
	int32 shownLoop () const;
	// The record of the track the sliders show, or null when the stored choice is out of range.
	const SequencerTrackRecord* shownRecord (const LoopSequencerData& data) const;
	int32 shownTrack () const;
	void describeParameter (int32 id);
	void describeSteps ();

	Controls sequencer;
};

} // namespace bw3
