#pragma once
// The settings view laid over the whole window: window size, oscilloscope speed, loop-button mode
// and sequencer follow, the logos, the vendor's web site and the manual.

#include "ui/editorpanel.h"

#include "vstgui/lib/cframe.h"

namespace bw3 {

using Steinberg::int32;

class Button;
class DropDown;
class SettingsView;
class Switch;
class WebLink;

class SettingsPanel : public EditorPanel
{
public:
	// The close button's tag, not a parameter; the help button's only keeps it apart from them.
	static constexpr int32 kCloseSettingsTag = 8192;
	static constexpr int32 kHelpTag = 16384;

	struct Controls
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

	using EditorPanel::EditorPanel;

	// Adds the view, hidden, over everything the frame holds.
	void createSettingsView (VSTGUI::CFrame& frame);
	void showSettings ();
	void hideSettings ();

	const Controls& getControls () const { return settings; }

	// EditorPanel
	bool follows (int32 id) const override;
	void parameterChanged (int32 id, float value) override;
	void describeControls () override;
	void forget () override { settings = {}; }

private:
	bool handleControl (VSTGUI::CControl& control) override;
	void describeParameter (int32 id);

	Controls settings;
};

} // namespace bw3
