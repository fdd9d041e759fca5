// Tooltips of the window: every control names itself, shows its value and tells the gestures that
// nothing on screen shows (holding, latching, resetting, clearing everything).

#include "ui/brindlewave3editor.h"

#include "ui/controls/button.h"
#include "ui/controls/dropdown.h"
#include "ui/controls/dropdownspin.h"
#include "ui/controls/knob.h"
#include "ui/controls/settingsview.h"
#include "ui/controls/slider.h"
#include "ui/controls/switch.h"
#include "ui/controls/tabcontainer.h"
#include "ui/controls/weblink.h"
#include "ui/editorlinks.h"

#include <cmath>
#include <cstdio>

using namespace VSTGUI;

namespace Steinberg {
namespace Vst {

namespace {

// Ends mid-sentence: the knob helper in describeParameter appends the reset value and a full stop.
constexpr const char* kKnobGestures = "Drag up or down to turn it, with Shift for fine steps; the wheel moves one "
                                      "step.\nDouble-click or Ctrl-click resets it to ";
constexpr const char* kListGestures = "Click to open the list; the wheel steps through it.";
constexpr const char* kSpinGestures = "Click for the list; the arrows on the right and the wheel step through it.";
constexpr const char* kStepGestures =
    "Drag to draw steps, across the row too.\nRight-click or right-drag: 0 %. Double-click: 100 %. Ctrl-click: "
    "50 %.\nShift-drag moves all steps together; Shift+Ctrl-click sets every step to 50 %.";

// Truncates rather than rounds: 0.999 shows as "99%", 0.5 as "50%".
std::string percent (float value)
{
	char text[16];
	std::snprintf (text, sizeof (text), "%d%%", static_cast<int> (100.f * value));
	return text;
}

std::string trimmed (std::string text)
{
	// Only trailing spaces go; an empty or all-space text becomes empty, because npos leads to an
	// erase from 0.
	const auto end = text.find_last_not_of (' ');
	text.erase (end == std::string::npos ? 0 : end + 1);
	return text;
}

// Ids from base up to but excluding base + count; e.g. base 10 and count 4 cover 10–13.
bool inGroup (int32 id, ParamID base, int32 count)
{
	return id >= static_cast<int32> (base) && id < static_cast<int32> (base) + count;
}

// Loops are numbered from 1 on screen: loop 0 is "Loop 1".
std::string loopName (int32 loop) { return "Loop " + std::to_string (loop + 1); }

// What a loop strip's on/off buttons do in the current button mode.
std::string buttonModeGestures (bool toggle, const char* what)
{
	// Toggle buttons get the click-to-switch text; any other button gets the push-and-latch text.
	if (toggle)
		return std::string ("TOGGLE mode: each click switches ") + what +
		       " on or off.\nThe button mode is chosen in the settings.";
	return std::string ("PUSH mode: ") + what +
	       " is on only while the button is held.\nRight-click or Shift-click latches it on; the next click "
	       "releases it.";
}

// The sequencer's menus: the entry they show, as they show it.
std::string spinMenu (const DropdownSpin* menu, const char* name)
{
	// A null menu gives an empty text; the describe call that receives it then does nothing, since
	// the view is null as well.
	return menu ? std::string (name) + ": " + menu->getCurrentText ().getString () + "\n" + kSpinGestures : "";
}

void describe (CView* view, const std::string& text)
{
	// Null views are skipped, so callers can pass controls without checking them first.
	if (view)
		view->setTooltipText (text.c_str ());
}

} // namespace

std::string Brindlewave3Editor::shownValue (int32 id, float value) const
{
	// Effect-parameter and dry/wet knobs show a plain percentage of the normalized value instead
	// of the parameter's own string.
	const bool isPercent = inGroup (id, kLoopFxParam, kNumLoops) || inGroup (id, kLoopDryWet, kNumLoops);
	if (isPercent)
		return percent (value);
	// Any non-zero value counts as ON.
	if (id == kSeqFollow)
		return value != 0.f ? "ON" : "OFF";
	// Other ids use valueString, with trailing spaces cut so that the value line ends at the
	// value.
	std::string text = trimmed (valueString (static_cast<ParamID> (id), value));
	// "size 100%" → "100%", as the menu shows it
	if (id == kViewSize && text.rfind ("size ", 0) == 0)
		text.erase (0, 5);
	return text;
}

void Brindlewave3Editor::describeParameter (int32 id)
{
	// Ids that are not parameters, and calls while isOpen is false, are ignored.
	if (!isParameter (id) || !isOpen)
		return;
	const float value = static_cast<float> (parameterValue (static_cast<ParamID> (id)));
	// The value line shared by every branch, e.g. ": 50%\n".
	const std::string head = ": " + shownValue (id, value) + "\n";
	const auto knob = [&] (Knob* control, const std::string& name) {
		// The reset value is the default position as a fraction of the knob's steps: a default of
		// 12 of 24 steps gives 0.5, formatted by shownValue like the live value. A knob without
		// steps is described as resetting to 0.
		const float reset = control->getRangeSteps () > 0 ? static_cast<float> (control->getDefaultPosition ()) /
		                                                        static_cast<float> (control->getRangeSteps ())
		                                                  : 0.f;
		// Resulting shape: name, value line, the gesture text, the reset value and a full stop.
		describe (control, name + head + kKnobGestures + shownValue (id, reset) + ".");
	};
	const auto switchButton = [&] (Button* control, const std::string& name, const char* what) {
		// The text follows the button's current isToggle, which is why a kButtonMode change
		// describes these buttons again below.
		describe (control, name + head + buttonModeGestures (control->isToggle (), what));
	};
	// Each per-loop group holds one id per loop at base + loop, so the id is compared against
	// every loop's groups in turn.
	for (int32 loop = 0; loop < kNumLoops; ++loop)
	{
		LoopStrip& strip = strips[static_cast<size_t> (loop)];
		const std::string name = loopName (loop);
		if (id == static_cast<int32> (kLoopSize) + loop)
			knob (strip.sizeKnob, name + " size");
		else if (id == static_cast<int32> (kLoopDryWet) + loop)
			knob (strip.dryWetKnob, name + " dry/wet");
		else if (id == static_cast<int32> (kLoopFxParam) + loop)
			knob (strip.fxParamKnob, name + " effect parameter");
		else if (id == static_cast<int32> (kLoopPitch) + loop)
			knob (strip.pitchKnob, name + " pitch");
		else if (id == static_cast<int32> (kLoopOn) + loop)
			switchButton (strip.loopButton, name, "the loop");
		else if (id == static_cast<int32> (kLoopFxOn) + loop)
			switchButton (strip.fxButton, name + " effect", "the effect");
		else if (id == static_cast<int32> (kLoopReverse) + loop)
			switchButton (strip.reverseButton, name + " reverse", "reverse playback");
		else if (id == static_cast<int32> (kLoopFreePitch) + loop)
			describe (strip.freePitchButton,
			          name + " free pitch (ON/OFF under the pitch knob)" + head +
			              "ON: the pitch knob and the sequencer's pitch track change the loop's speed.\nOFF: the "
			              "loop plays at its own speed whatever the pitch.\nEach click switches it.");
		else if (id == static_cast<int32> (kLoopFxType) + loop)
			describe (strip.fxMenu, name + " effect type" + head + kListGestures);
	}
	// Any step id rewrites the tooltip of every step slider.
	if (inGroup (id, kSeqStep, kNumSteps))
		describeSteps ();
	// The track menu shows the track remembered for the shown loop.
	if (inGroup (id, kLoopSeqParam, kNumLoops))
		describeParameter (kSeqParamSelect);
	// The remaining ids belong to single controls; several add their own text after the value
	// line.
	switch (id)
	{
		case kSeqLoopSelect:
			describe (sequencer.loopMenu, spinMenu (sequencer.loopMenu, "Sequencer loop") +
			                                  "\nEach loop remembers the track it showed last.");
			break;
		case kSeqParamSelect:
			describe (sequencer.targetMenu, spinMenu (sequencer.targetMenu, "Sequencer track"));
			break;
		case kSeqSpeedSelect: describe (sequencer.speedMenu, spinMenu (sequencer.speedMenu, "Step speed")); break;
		// Recall's wording comes from the button's own value, not from the parameter value in the
		// value line.
		case kRecall:
			describe (sequencer.recallButton,
			          std::string ("Recall: ") + (sequencer.recallButton->getValue () != 0.f ? "lit" : "dark") +
			              "\nTurning a knob by hand switches off the sequencer track that moves it. While "
			              "switched-off tracks still hold steps the button lights: click it to switch them all "
			              "back on.");
			break;
		case kTabSelect:
			// Tab 0 is named the step sequencer and every other tab the oscilloscope. Shown or
			// hidden comes from the container's current tab, not from the parameter value.
			for (size_t tab = 0; tab < tabButtons.size (); ++tab)
				describe (
				    tabButtons[tab],
				    std::string (tab == 0 ? "Step sequencer" : "Oscilloscope") +
				        (tabContainer->getCurrentTabIndex () == static_cast<int32> (tab) ? ": shown" : ": hidden") +
				        "\nClick to show it.");
			break;
		case kViewSize: describe (settings.sizeMenu, std::string ("Plug-in size") + head + kListGestures); break;
		case kScopeSpeed:
			describe (settings.scopeMenu,
			          std::string ("Scope speed") + head + kListGestures + "\nFaster shows a shorter time.");
			break;
		case kButtonMode:
			describe (settings.buttonModeSwitch,
			          std::string ("Button mode") + head +
			              "PUSH: loop, effect and reverse act only while their button is held (right-click or "
			              "Shift-click latches).\nTOGGLE: each click switches them.\nClick a side or drag.");
			// A new button mode changes the wording of every loop, effect and reverse button, so
			// each is described again. The recursion stops because those ids reach only the
			// per-loop branches.
			for (int32 loop = 0; loop < kNumLoops; ++loop)
				for (ParamID group : {kLoopOn, kLoopFxOn, kLoopReverse})
					describeParameter (static_cast<int32> (group) + loop);
			break;
		case kSeqFollow:
			describe (settings.followSwitch, std::string ("Sequencer follow") + head +
			                                     "ON: the sequencer shows the loop that plays.\nClick a side or drag.");
			break;
		default: break;
	}
}

// Every slider edits the first step's id: all sixteen are described at once.
void Brindlewave3Editor::describeSteps ()
{
	// Each slider shows its own value as a percentage; null sliders are skipped.
	for (int32 i = 0; i < kNumSteps; ++i)
	{
		Slider* step = sequencer.steps[static_cast<size_t> (i)];
		if (step)
			describe (step,
			          "Step " + std::to_string (i + 1) + ": " + percent (step->getValue ()) + "\n" + kStepGestures);
	}
}

void Brindlewave3Editor::describeControls ()
{
	// Every parameter id is described once. Step ids and per-loop track ids also rewrite the step
	// and track-menu texts, so those are written more than once.
	for (int32 id = 0; id < static_cast<int32> (kParamCount); ++id)
		describeParameter (id);
	// Controls without a parameter get fixed texts; the web link's text names the vendor address
	// set by the build.
	describe (sequencer.clearButton,
	          "Clear\nClick: clears the steps of the shown track.\nCtrl-click: clears every track of every loop.");
	describe (settingsOpener, "Settings\nWindow size, scope speed, button mode and sequencer follow.");
	describe (settings.closeButton, "Close the settings");
	describe (settings.helpButton, "Help\nOpens the user manual when released.");
	describe (settings.webLink, "Web site\nClick: opens " + EditorLinks::vendorAddress () + " in the browser.");
}

} // namespace Vst
} // namespace Steinberg
