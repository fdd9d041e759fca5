/*
 * Builds and keeps the main editor panel: four loop strips, each with knobs, switch buttons, an
 * effect menu, value readouts and automation markers, stacked 140 points apart, plus a tab area
 * holding the sequencer view, the oscilloscope, the settings button and the logo. build must run
 * first, because it stores the raw view pointers that parameterChanged, setButtonMode,
 * updateAutomation and the tooltip code later use. Each followed parameter change updates a
 * readout, the selected tab, the scope speed or the button mode. It then rewrites the tooltip of
 * the control that shows that parameter. forget drops every stored pointer.
 */
#include "ui/mainpanel.h"

#include "ui/controls/automationpoint.h"
#include "ui/controls/button.h"
#include "ui/controls/dropdown.h"
#include "ui/controls/knob.h"
#include "ui/controls/oscilloscope.h"
#include "ui/controls/simpledisplay.h"
#include "ui/controls/tabbutton.h"
#include "ui/controls/tabcontainer.h"
#include "ui/editorfonts.h"
#include "ui/paneltext.h"

using namespace VSTGUI;

namespace bw3 {

using PanelText::describe;
using PanelText::percent;
using Steinberg::Vst::ParameterInfo;
using Steinberg::Vst::ParamID;

namespace {

// Vertical distance between loop strips; loop n's controls sit n × 140 points lower than loop 0's.
constexpr CCoord kStripSpacing = 140;

// Per-loop artwork and colours, indexed by loop number; the array must hold exactly kNumLoops
// entries.
struct StripLook
{
	const char* knobPix;
	const char* litPix;
	CColor menuBackground;
	CColor automationColour;
};

constexpr StripLook kStripLooks[kNumLoops] = {
    {"knob_red.png", "push_red.png", CColor (200, 51, 0, 255), CColor (255, 0, 0, 255)},
    {"knob_yellow.png", "push_yellow.png", CColor (255, 128, 0, 255), CColor (247, 145, 50, 255)},
    {"knob_blue.png", "push_blue.png", CColor (0, 170, 255, 255), CColor (0, 0, 250, 255)},
    {"knob_green.png", "push_green.png", CColor (57, 181, 74, 255), CColor (0, 128, 0, 255)},
};

// Tooltip tail for the strip knobs; describeParameter appends the knob's shown default value and a
// full stop.
constexpr const char* kKnobGestures = "Drag up or down to turn it, with Shift for fine steps; the wheel moves one "
                                      "step.\nDouble-click or Ctrl-click resets it to ";

// Samples per oscilloscope point for a scope-speed value: 176, 88, 48, 16.
int32 samplesPerPointFor (float value)
{
	// Splits the normalized value into thirds by truncation: 0.2 gives 0.6→0, index −1, so 176;
	// 0.5 gives 1.5→1, index 0, so 88; 0.7 gives 2.1→2, so 48; 1.0 gives index 2, so 16.
	const int32 index = static_cast<int32> (3.f * value) - 1;
	switch (index)
	{
		case 0: return 88;
		case 1: return 48;
		case 2: return 16;
		default: return 176;
	}
}

// Loop numbers shown to the user count from 1, so loop 0 is "Loop 1".
std::string loopName (int32 loop) { return "Loop " + std::to_string (loop + 1); }

// What a loop strip's on/off buttons do in the current button mode.
std::string buttonModeGestures (bool toggle, const char* what)
{
	if (toggle)
		return std::string ("TOGGLE mode: each click switches ") + what +
		       " on or off.\nThe button mode is chosen in the settings.";
	return std::string ("PUSH mode: ") + what +
	       " is on only while the button is held.\nRight-click or Shift-click latches it on; the next click "
	       "releases it.";
}

} // namespace

// Strips come before the tab area so that createTabArea can add each strip's effect menu to the
// frame after the tab container.
void MainPanel::build (CFrame& frame, CViewContainer* sequencerView)
{
	for (int32 loop = 0; loop < kNumLoops; ++loop)
		createLoopStrip (frame, loop);
	createTabArea (frame, sequencerView);
}

void MainPanel::createLoopStrip (CFrame& frame, int32 loop)
{
	// loop must lie in 0…kNumLoops−1, since it indexes both kStripLooks and strips without a
	// check.
	const StripLook& look = kStripLooks[loop];
	const EditorBitmaps& bitmaps = context.getBitmaps ();
	LoopStrip& strip = strips[static_cast<size_t> (loop)];
	const CCoord dy = kStripSpacing * loop;
	// Only the vertical edges move: for loop 2, dy is 280, so the size knob box (16, 31, 70, 85)
	// becomes (16, 311, 70, 365).
	const auto at = [dy] (CCoord left, CCoord top, CCoord right, CCoord bottom) {
		return CRect (left, top + dy, right, bottom + dy);
	};
	// Reads the controller's normalized value, which is 0 when the context has no controller.
	const auto current = [this] (ParamID id) { return static_cast<float> (context.parameterValue (id)); };
	const auto makeKnob = [&] (const CRect& box, ParamID id) {
		auto* knob = new Knob (box, this, static_cast<int32_t> (id), nullptr);
		knob->setKnobPix (bitmaps.get (look.knobPix));
		return knob;
	};
	// Sets the initial value, enters the control in the shared parameter table and adds it to the
	// frame; the effect menu does not use this because it must join the frame later.
	const auto finish = [&] (CControl* control, ParamID id) {
		control->setValue (current (id));
		context.registerControl (static_cast<int32> (id), control);
		frame.addView (control);
	};

	const ParamID fxParamId = kLoopFxParam + loop;
	strip.fxParamKnob = makeKnob (at (184, 31, 238, 85), fxParamId);
	strip.fxParamKnob->setDefaultNormalizedValue (
	    static_cast<float> (context.parameterInfo (fxParamId).defaultNormalizedValue));
	strip.fxParamKnob->setRange (100);
	strip.fxParamKnob->setAccelerator (128);
	finish (strip.fxParamKnob, fxParamId);

	const ParamID sizeId = kLoopSize + loop;
	strip.sizeKnob = makeKnob (at (16, 31, 70, 85), sizeId);
	// Size and pitch knobs take the parameter's own step count, while the dry/wet and effect knobs
	// use 100; the size knob alone gets no default normalized value here.
	strip.sizeKnob->setRange (context.parameterInfo (sizeId).stepCount);
	strip.sizeKnob->setAccelerator (128);
	finish (strip.sizeKnob, sizeId);

	const ParamID dryWetId = kLoopDryWet + loop;
	strip.dryWetKnob = makeKnob (at (100, 31, 154, 85), dryWetId);
	strip.dryWetKnob->setRange (100);
	strip.dryWetKnob->setDefaultNormalizedValue (
	    static_cast<float> (context.parameterInfo (dryWetId).defaultNormalizedValue));
	strip.dryWetKnob->setAccelerator (256);
	finish (strip.dryWetKnob, dryWetId);

	const ParamID pitchId = kLoopPitch + loop;
	const ParameterInfo pitchInfo = context.parameterInfo (pitchId);
	strip.pitchKnob = makeKnob (at (268, 31, 322, 85), pitchId);
	strip.pitchKnob->setRange (pitchInfo.stepCount);
	strip.pitchKnob->setDefaultNormalizedValue (static_cast<float> (pitchInfo.defaultNormalizedValue));
	strip.pitchKnob->setAccelerator (128);
	finish (strip.pitchKnob, pitchId);

	const auto makeSwitchButton = [&] (const CRect& box, ParamID id) {
		auto* button = new Button (box, this, static_cast<int32_t> (id));
		button->setNormalPix (bitmaps.get ("push_off.png"));
		button->setPressedPix (bitmaps.get (look.litPix));
		// Right-click is enabled on the three switch buttons, matching the PUSH-mode tooltip,
		// which says right-click latches.
		button->setRightClickActive (true);
		finish (button, id);
		return button;
	};
	strip.loopButton = makeSwitchButton (at (33, 101, 53, 121), kLoopOn + loop);
	strip.fxButton = makeSwitchButton (at (76, 101, 96, 121), kLoopFxOn + loop);

	// The effect menu joins the frame after the tab area, so that its list covers it.
	const ParamID fxTypeId = kLoopFxType + loop;
	strip.fxMenu = new DropDown (at (114, 101, 226, 121), this, static_cast<int32_t> (fxTypeId));
	strip.fxMenu->setBackgroundColor (look.menuBackground);
	strip.fxMenu->setTextColor (kWhiteCColor);
	strip.fxMenu->setArrowPix (bitmaps.get ("arrow_down.png"));
	strip.fxMenu->setFont (EditorFonts::stripMenuFont ());
	const int32 fxSteps = context.parameterInfo (fxTypeId).stepCount;
	// One menu item per parameter step: stepCount 3 yields four items at 0, 1/3, 2/3 and 1;
	// stepCount 0 yields a single item at 0, and the guard avoids dividing by zero.
	for (int32 i = 0; i <= fxSteps; ++i)
		strip.fxMenu->addItem (context.valueString (fxTypeId, fxSteps > 0 ? static_cast<float> (i) / fxSteps : 0.f));
	strip.fxMenu->setValue (current (fxTypeId));
	// Registered now but added to the frame only at the end of createTabArea.
	context.registerControl (static_cast<int32> (fxTypeId), strip.fxMenu);

	strip.reverseButton = makeSwitchButton (at (244, 101, 264, 121), kLoopReverse + loop);

	const ParamID freePitchId = kLoopFreePitch + loop;
	// Free pitch is always a toggle with its own pressed artwork; setButtonMode never touches it,
	// so it behaves the same in both button modes.
	strip.freePitchButton = new Button (at (286, 101, 306, 121), this, static_cast<int32_t> (freePitchId));
	strip.freePitchButton->setNormalPix (bitmaps.get ("push_off.png"));
	strip.freePitchButton->setPressedPix (bitmaps.get ("push_pressed.png"));
	strip.freePitchButton->setActivePix (bitmaps.get (look.litPix));
	strip.freePitchButton->setToggle (true);
	finish (strip.freePitchButton, freePitchId);

	const auto makeDisplay = [&] (const CRect& box, const std::string& text) {
		auto* display = new SimpleDisplay (box, nullptr);
		display->setTransparency (true);
		display->setFontColor (CColor (0, 0, 0, 255));
		display->setFont (EditorFonts::stripDisplayFont ());
		display->setText (text);
		frame.addView (display);
		return display;
	};
	// Readouts have no tag and are not registered; updateStripDisplay rewrites their text when
	// parameters change.
	strip.sizeDisplay = makeDisplay (at (18, 83, 69, 99), context.valueString (sizeId, current (sizeId)));
	strip.dryWetDisplay = makeDisplay (at (102, 83, 153, 99), percent (current (dryWetId)));
	strip.fxParamDisplay = makeDisplay (at (186, 83, 237, 99), percent (current (fxParamId)));
	const std::string pitchText = context.valueString (pitchId, current (pitchId));
	// An empty controller string for pitch shows as "0".
	strip.pitchDisplay = makeDisplay (at (270, 83, 321, 99), pitchText.empty () ? "0" : pitchText);

	// Over the knob of their track: length, dry/wet, effect parameter, pitch.
	const CRect knobRects[kNumSeqTracks] = {strip.sizeKnob->getViewSize (), strip.dryWetKnob->getViewSize (),
	                                        strip.fxParamKnob->getViewSize (), strip.pitchKnob->getViewSize ()};
	// The markers reuse the knob rectangles and are added after the knobs, so each draws over its
	// knob.
	for (int32 track = 0; track < kNumSeqTracks; ++track)
	{
		auto* point = new AutomationPoint (knobRects[track]);
		point->setColor (look.automationColour);
		strip.automation[static_cast<size_t> (track)] = point;
		frame.addView (point);
	}
}

void MainPanel::createTabArea (CFrame& frame, CViewContainer* sequencerView)
{
	const EditorBitmaps& bitmaps = context.getBitmaps ();
	// The scope is not added to the frame itself; it goes into the tab container as the second
	// tabbed view.
	oscilloscope = new Oscilloscope (CRect (0, 0, 336, 115));
	oscilloscope->setTraceColour (CColor (0, 170, 255, 254));
	oscilloscope->setLineColour (CColor (255, 255, 255, 0));

	tabContainer = new TabContainer (CRect (0, 560, 336, 714));
	tabContainer->setBackgroundColor (CColor (66, 68, 70, 255));
	tabContainer->addTabbedView (sequencerView);
	tabContainer->addTabbedView (oscilloscope);
	tabContainer->setSeparatorY (sequencerView->getHeight ());

	// Tab buttons are added in the same order as the tabbed views, index 0 sequencer and 1
	// oscilloscope; describeParameter relies on this order for its texts.
	auto* sequencerTab = new TabButton (CRect (145, 115, 195, 153), nullptr, 0);
	sequencerTab->setNormalPix (bitmaps.get ("tab_seq_off.png"));
	sequencerTab->setPressedPix (bitmaps.get ("tab_seq_on.png"));
	sequencerTab->setActivePix (bitmaps.get ("tab_seq_on.png"));
	auto* scopeTab = new TabButton (CRect (200, 115, 250, 153), nullptr, 0);
	scopeTab->setNormalPix (bitmaps.get ("tab_scope_off.png"));
	scopeTab->setActivePix (bitmaps.get ("tab_scope_on.png"));
	scopeTab->setPressedPix (bitmaps.get ("tab_scope_on.png"));
	tabContainer->addTabButton (sequencerTab);
	tabContainer->addTabButton (scopeTab);
	tabButtons = {sequencerTab, scopeTab};

	// The container carries the kTabSelect tag with this panel as listener, so its value changes
	// arrive here under that parameter's id.
	tabContainer->setTag (kTabSelect);
	tabContainer->setListener (this);
	// The normalized value is truncated to an index: 1.0 selects the scope, anything below 1 the
	// sequencer.
	tabContainer->selectTab (static_cast<int32> (context.parameterValue (kTabSelect)));

	const CPoint burgerSize = bitmaps.sizeOf ("menu_burger.png");
	// The settings button takes the burger artwork's own size at (300, 125) and the non-parameter
	// kSettingsTag, which handleControl catches.
	auto* opener = new Button (CRect (CPoint (300, 125), burgerSize), nullptr, 0);
	opener->setNormalPix (bitmaps.get ("menu_burger.png"));
	opener->setPressedPix (bitmaps.get ("menu_burger.png"));
	opener->setTag (kSettingsTag);
	opener->setListener (this);
	tabContainer->addView (opener);
	settingsOpener = opener;

	auto* logo = new CView (CRect (CPoint (1, 116), bitmaps.sizeOf ("logo.png")));
	logo->setBackground (bitmaps.get ("logo.png"));
	tabContainer->addView (logo);

	frame.addView (tabContainer);
	// Effect menus are added last so their unfolded lists draw above the tab container.
	for (LoopStrip& strip : strips)
		frame.addView (strip.fxMenu);
}

// Only the stored pointers are cleared; no view is released or removed here.
void MainPanel::forget ()
{
	strips = {};
	oscilloscope = nullptr;
	tabContainer = nullptr;
	tabButtons = {};
	settingsOpener = nullptr;
}

bool MainPanel::handleControl (CControl& control)
{
	// Any other tag is left to the caller by returning false.
	if (control.getTag () != kSettingsTag)
		return false;
	// A zero value is still consumed, returning true, but opens nothing.
	if (control.getValue () != 0.f)
		showSettings ();
	return true;
}

bool MainPanel::follows (int32 id) const
{
	// Followed ids are every id below kSeqLoopSelect plus the three that change the tab, the scope
	// speed and the button mode.
	return id < static_cast<int32> (kSeqLoopSelect) || id == kTabSelect || id == kScopeSpeed || id == kButtonMode;
}

void MainPanel::updateStripDisplay (int32 id, float value)
{
	// Each group is tested in turn; for id kLoopPitch + 2, pitchLoop is 2 and loop 2's pitch
	// readout gets the controller's text. An id outside all four groups changes no readout.
	if (const int32 loop = PanelContext::loopOf (id, kLoopSize); loop >= 0)
		strips[static_cast<size_t> (loop)].sizeDisplay->setText (
		    context.valueString (static_cast<ParamID> (id), value));
	else if (const int32 pitchLoop = PanelContext::loopOf (id, kLoopPitch); pitchLoop >= 0)
		strips[static_cast<size_t> (pitchLoop)].pitchDisplay->setText (
		    context.valueString (static_cast<ParamID> (id), value));
	else if (const int32 fxLoop = PanelContext::loopOf (id, kLoopFxParam); fxLoop >= 0)
		strips[static_cast<size_t> (fxLoop)].fxParamDisplay->setText (percent (value));
	else if (const int32 dryWetLoop = PanelContext::loopOf (id, kLoopDryWet); dryWetLoop >= 0)
		strips[static_cast<size_t> (dryWetLoop)].dryWetDisplay->setText (percent (value));
}

void MainPanel::parameterChanged (int32 id, float value)
{
	// Describing comes last because the tab tooltip reads getCurrentTabIndex and the switch-button
	// tooltips read isToggle, both of which the switch below sets.
	updateStripDisplay (id, value);
	switch (id)
	{
		case kTabSelect: tabContainer->selectTab (static_cast<int32> (value)); break;
		case kScopeSpeed: oscilloscope->setSamplesPerPoint (samplesPerPointFor (value)); break;
		case kButtonMode: setButtonMode (value); break;
		default: break;
	}
	describeParameter (id);
}

void MainPanel::setButtonMode (float value)
{
	// Any nonzero value selects toggle mode.
	const Button::ButtonMode mode = value != 0.f ? Button::kToggle : Button::kPush;
	for (LoopStrip& strip : strips)
	{
		for (Button* button : {strip.loopButton, strip.fxButton, strip.reverseButton})
		{
			// Null entries are skipped, as they are before build or after forget.
			if (button)
				button->setButtonMode (mode);
		}
	}
}

void MainPanel::foldMenusOutside (const CPoint& where)
{
	for (LoopStrip& strip : strips)
	{
		const CRect& box = strip.fxMenu->getViewSize ();
		// Half-open test: a click exactly on the right or bottom edge counts as outside.
		const bool inside = where.x >= box.left && where.x < box.right && where.y >= box.top && where.y < box.bottom;
		if (!inside && strip.fxMenu->isOpen ())
			strip.fxMenu->fold (0);
	}
}

void MainPanel::updateAutomation (const LoopSequencerData& data)
{
	switch (data.updateMode)
	{
		case LoopSequencerData::kStepTick:
		{
			const int32 playing = data.playingLoop;
			// Ticks are ignored while no loop is on or the playing index is out of range.
			if (!data.anyLoopOn || playing < 0 || playing >= kNumLoops)
				break;
			for (int32 t = 0; t < kNumSeqTracks; ++t)
			{
				const SequencerTrackRecord& record = data.tracks[playing][t];
				// lastStep is range-checked before it indexes values; inactive tracks leave their
				// marker where it was.
				if (record.active && record.lastStep >= 0 && record.lastStep < kNumSteps)
					strips[static_cast<size_t> (playing)].automation[static_cast<size_t> (t)]->setValue (
					    static_cast<float> (record.values[record.lastStep]));
			}
			break;
		}
		case LoopSequencerData::kFullRefresh: setAutomationState (data); break;
		default: break;
	}
}

void MainPanel::setAutomationState (const LoopSequencerData& data)
{
	for (int32 l = 0; l < kNumLoops; ++l)
	{
		for (int32 t = 0; t < kNumSeqTracks; ++t)
		{
			const SequencerTrackRecord& record = data.tracks[l][t];
			int32 state = AutomationPoint::kParked;
			// Live needs an active track on the playing loop while any loop is on; Hidden needs a
			// track that is both inactive and empty; anything else, such as an active track of a
			// loop that is not playing, is Parked.
			if (record.active && data.anyLoopOn && l == data.playingLoop)
				state = AutomationPoint::kLive;
			else if (!record.active && record.empty)
				state = AutomationPoint::kHidden;
			AutomationPoint* point = strips[static_cast<size_t> (l)].automation[static_cast<size_t> (t)];
			point->state = state;
			// The state field is written directly, so invalid() is what makes the marker redraw.
			point->invalid ();
		}
	}
}

void MainPanel::describeParameter (int32 id)
{
	// The head shows the parameter's current value as read from the controller.
	const float value = static_cast<float> (context.parameterValue (static_cast<ParamID> (id)));
	const std::string head = ": " + context.shownValue (id, value) + "\n";
	const auto knob = [&] (Knob* control, const std::string& name) {
		// Turns the knob's default position back into a normalized value: position 50 of 100 steps
		// gives 0.5; a knob with zero steps gives 0.
		const float reset = control->getRangeSteps () > 0 ? static_cast<float> (control->getDefaultPosition ()) /
		                                                        static_cast<float> (control->getRangeSteps ())
		                                                  : 0.f;
		describe (control, name + head + kKnobGestures + context.shownValue (id, reset) + ".");
	};
	const auto switchButton = [&] (Button* control, const std::string& name, const char* what) {
		describe (control, name + head + buttonModeGestures (control->isToggle (), what));
	};
	// Ids that match no strip group change no strip tooltip.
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
			describe (strip.fxMenu, name + " effect type" + head + PanelText::kListGestures);
	}
	if (id == kTabSelect)
	{
		// Tab 0 is the sequencer and tab 1 the scope, in the order createTabArea added them.
		for (size_t tab = 0; tab < tabButtons.size (); ++tab)
			describe (tabButtons[tab],
			          std::string (tab == 0 ? "Step sequencer" : "Oscilloscope") +
			              (tabContainer->getCurrentTabIndex () == static_cast<int32> (tab) ? ": shown" : ": hidden") +
			              "\nClick to show it.");
	}
	// The strip buttons tell the gestures of the button mode.
	if (id == kButtonMode)
	{
		// The switch-button texts depend on the button mode, so the on, effect and reverse buttons
		// of every loop are rewritten.
		for (int32 loop = 0; loop < kNumLoops; ++loop)
			for (ParamID group : {kLoopOn, kLoopFxOn, kLoopReverse})
				describeParameter (static_cast<int32> (group) + loop);
	}
}

void MainPanel::describeControls ()
{
	// Walks every parameter id but describes only the followed ones, then the settings button,
	// which has no parameter.
	for (int32 id = 0; id < static_cast<int32> (kParamCount); ++id)
		if (follows (id))
			describeParameter (id);
	describe (settingsOpener, "Settings\nWindow size, scope speed, button mode and sequencer follow.");
}

} // namespace bw3
