// The main panel: the four loop strips, the tab area, and the paths between controls and
// parameters.

#include "ui/brindlewave3editor.h"

#include "controller/controller.h"
#include "stringconvert.h"
#include "ui/controls/automationpoint.h"
#include "ui/controls/button.h"
#include "ui/controls/dropdown.h"
#include "ui/controls/dropdownspin.h"
#include "ui/controls/knob.h"
#include "ui/controls/oscilloscope.h"
#include "ui/controls/simpledisplay.h"
#include "ui/controls/slidercontainer.h"
#include "ui/controls/tabbutton.h"
#include "ui/controls/tabcontainer.h"
#include "ui/editorfonts.h"

#include <cstdio>

using namespace VSTGUI;

namespace Steinberg {
namespace Vst {

namespace {

constexpr CCoord kStripSpacing = 140;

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

// Samples per oscilloscope point for a scope-speed value: 176, 88, 48, 16.
int32 samplesPerPointFor (float value)
{
	const int32 index = static_cast<int32> (3.f * value) - 1;
	switch (index)
	{
		case 0: return 88;
		case 1: return 48;
		case 2: return 16;
		default: return 176;
	}
}

std::string percentText (float value)
{
	char text[16];
	std::snprintf (text, sizeof (text), "%d%%", static_cast<int> (100.f * value));
	return text;
}

// A parameter's id within its group of four per-loop parameters, or -1.
int32 loopOf (int32 id, ParamID groupBase)
{
	const int32 loop = id - static_cast<int32> (groupBase);
	return (loop >= 0 && loop < kNumLoops) ? loop : -1;
}

} // namespace

std::string Brindlewave3Editor::valueString (ParamID id, float value) const
{
	String128 text {};
	if (!controller || controller->getParamStringByValue (id, value, text) != kResultOk)
		return {};
	return VST3::StringConvert::convert (text);
}

void Brindlewave3Editor::createLoopStrip (int32 loop)
{
	const StripLook& look = kStripLooks[loop];
	LoopStrip& strip = strips[static_cast<size_t> (loop)];
	const CCoord dy = kStripSpacing * loop;
	const auto at = [dy] (CCoord left, CCoord top, CCoord right, CCoord bottom) {
		return CRect (left, top + dy, right, bottom + dy);
	};
	const auto info = [this] (ParamID id) {
		ParameterInfo parameterInfo {};
		if (controller)
			controller->getParameterInfoByTag (id, parameterInfo);
		return parameterInfo;
	};
	const auto makeKnob = [&] (const CRect& box, ParamID id) {
		auto* knob = new Knob (box, this, static_cast<int32_t> (id), nullptr);
		knob->setKnobPix (bitmaps.get (look.knobPix));
		return knob;
	};
	const auto finish = [&] (CControl* control, ParamID id) {
		control->setValue (static_cast<float> (parameterValue (id)));
		registerControl (static_cast<int32> (id), control);
		frame->addView (control);
	};

	const ParamID fxParamId = kLoopFxParam + loop;
	strip.fxParamKnob = makeKnob (at (184, 31, 238, 85), fxParamId);
	strip.fxParamKnob->setDefaultNormalizedValue (static_cast<float> (info (fxParamId).defaultNormalizedValue));
	strip.fxParamKnob->setRange (100);
	strip.fxParamKnob->setAccelerator (128);
	finish (strip.fxParamKnob, fxParamId);

	const ParamID sizeId = kLoopSize + loop;
	strip.sizeKnob = makeKnob (at (16, 31, 70, 85), sizeId);
	strip.sizeKnob->setRange (info (sizeId).stepCount);
	strip.sizeKnob->setAccelerator (128);
	finish (strip.sizeKnob, sizeId);

	const ParamID dryWetId = kLoopDryWet + loop;
	strip.dryWetKnob = makeKnob (at (100, 31, 154, 85), dryWetId);
	strip.dryWetKnob->setRange (100);
	strip.dryWetKnob->setDefaultNormalizedValue (static_cast<float> (info (dryWetId).defaultNormalizedValue));
	strip.dryWetKnob->setAccelerator (256);
	finish (strip.dryWetKnob, dryWetId);

	const ParamID pitchId = kLoopPitch + loop;
	strip.pitchKnob = makeKnob (at (268, 31, 322, 85), pitchId);
	strip.pitchKnob->setRange (info (pitchId).stepCount);
	strip.pitchKnob->setDefaultNormalizedValue (static_cast<float> (info (pitchId).defaultNormalizedValue));
	strip.pitchKnob->setAccelerator (128);
	finish (strip.pitchKnob, pitchId);

	const auto makeSwitchButton = [&] (const CRect& box, ParamID id) {
		auto* button = new Button (box, this, static_cast<int32_t> (id));
		button->setNormalPix (bitmaps.get ("push_off.png"));
		button->setPressedPix (bitmaps.get (look.litPix));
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
	const int32 fxSteps = info (fxTypeId).stepCount;
	for (int32 i = 0; i <= fxSteps; ++i)
		strip.fxMenu->addItem (valueString (fxTypeId, fxSteps > 0 ? static_cast<float> (i) / fxSteps : 0.f));
	strip.fxMenu->setValue (static_cast<float> (parameterValue (fxTypeId)));
	registerControl (static_cast<int32> (fxTypeId), strip.fxMenu);

	strip.reverseButton = makeSwitchButton (at (244, 101, 264, 121), kLoopReverse + loop);

	const ParamID freePitchId = kLoopFreePitch + loop;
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
		frame->addView (display);
		return display;
	};
	const auto current = [this] (ParamID id) { return static_cast<float> (parameterValue (id)); };
	strip.sizeDisplay = makeDisplay (at (18, 83, 69, 99), valueString (sizeId, current (sizeId)));
	strip.dryWetDisplay = makeDisplay (at (102, 83, 153, 99), percentText (current (dryWetId)));
	strip.fxParamDisplay = makeDisplay (at (186, 83, 237, 99), percentText (current (fxParamId)));
	const std::string pitchText = valueString (pitchId, current (pitchId));
	strip.pitchDisplay = makeDisplay (at (270, 83, 321, 99), pitchText.empty () ? "0" : pitchText);

	// Over the knob of their track: length, dry/wet, effect parameter, pitch.
	const CRect knobRects[kNumSeqTracks] = {strip.sizeKnob->getViewSize (), strip.dryWetKnob->getViewSize (),
	                                        strip.fxParamKnob->getViewSize (), strip.pitchKnob->getViewSize ()};
	for (int32 track = 0; track < kNumSeqTracks; ++track)
	{
		auto* point = new AutomationPoint (knobRects[track]);
		point->setColor (look.automationColour);
		strip.automation[static_cast<size_t> (track)] = point;
		frame->addView (point);
	}
}

void Brindlewave3Editor::createTabArea ()
{
	oscilloscope = new Oscilloscope (CRect (0, 0, 336, 115));
	oscilloscope->setTraceColour (CColor (0, 170, 255, 254));
	oscilloscope->setLineColour (CColor (255, 255, 255, 0));

	createSequencerView ();

	tabContainer = new TabContainer (CRect (0, 560, 336, 714));
	tabContainer->setBackgroundColor (CColor (66, 68, 70, 255));
	tabContainer->addTabbedView (sequencer.view);
	tabContainer->addTabbedView (oscilloscope);
	tabContainer->setSeparatorY (sequencer.view->getHeight ());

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

	tabContainer->setTag (kTabSelect);
	tabContainer->setListener (this);
	tabContainer->selectTab (static_cast<int32> (parameterValue (kTabSelect)));

	const CPoint burgerSize = bitmaps.sizeOf ("menu_burger.png");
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

	frame->addView (tabContainer);
	for (LoopStrip& strip : strips)
		frame->addView (strip.fxMenu);
}

bool Brindlewave3Editor::isStepTag (int32_t tag)
{
	return tag >= static_cast<int32_t> (kSeqStep) && tag < static_cast<int32_t> (kSeqStep) + kNumSteps;
}

ParamID Brindlewave3Editor::editedId (int32_t tag)
{
	return isStepTag (tag) ? static_cast<ParamID> (kSeqStep) : static_cast<ParamID> (tag);
}

void Brindlewave3Editor::beginEdit (int32_t index)
{
	// Buttons that open, close or clear carry tags that are not parameters: the host never hears of them.
	if (isParameter (index))
		gestures.begin (editedId (index));
}

void Brindlewave3Editor::endEdit (int32_t index)
{
	if (isParameter (index))
		gestures.end (editedId (index));
}

void Brindlewave3Editor::valueChanged (CControl* control)
{
	if (!control)
		return;
	const int32 tag = control->getTag ();
	const float value = control->getValue ();

	if (tag == kSettingsTag)
	{
		if (value != 0.f && isOpen)
			showSettings ();
		return;
	}
	if (tag == kCloseSettingsTag)
	{
		if (value == 0.f)
			hideSettings ();
		return;
	}
	if (control == sequencer.clearButton)
	{
		onClearButton (value);
		return;
	}
	if (control == sequencer.recallButton && value == 1.f)
	{
		// Nothing to recall: the button stays dark.
		sequencer.recallButton->setValue (0.f);
		sequencer.recallButton->invalid ();
		return;
	}
	if (isStepTag (tag))
	{
		sendSliderValueToProcessor (tag - kSeqStep, value);
		edit (kSeqStep, value);
		return;
	}
	if (!isParameter (tag))
		return;

	if (tag == kSeqSpeedSelect)
		sendSpeedValueToProcessor (value);
	edit (static_cast<ParamID> (tag), value);
	if (tag == kSeqParamSelect)
		edit (kLoopSeqParam + shownLoop (), value);
	else if (tag == kSeqLoopSelect)
		chooseSequencerLoop (value);
}

void Brindlewave3Editor::chooseSequencerLoop (float value)
{
	if (sequencer.sliders)
		sequencer.sliders->setCurrentLoopColor (value);
	// Each loop remembers the track it showed last.
	const auto rememberedId = static_cast<ParamID> (static_cast<int32> (3.f * value) + kLoopSeqParam);
	const double remembered = parameterValue (rememberedId);
	if (sequencer.targetMenu)
		sequencer.targetMenu->setValue (static_cast<float> (remembered));
	edit (kSeqParamSelect, remembered);
}

void Brindlewave3Editor::updateStripDisplay (int32 id, float value)
{
	if (const int32 loop = loopOf (id, kLoopSize); loop >= 0)
		strips[static_cast<size_t> (loop)].sizeDisplay->setText (valueString (static_cast<ParamID> (id), value));
	else if (const int32 pitchLoop = loopOf (id, kLoopPitch); pitchLoop >= 0)
		strips[static_cast<size_t> (pitchLoop)].pitchDisplay->setText (valueString (static_cast<ParamID> (id), value));
	else if (const int32 fxLoop = loopOf (id, kLoopFxParam); fxLoop >= 0)
		strips[static_cast<size_t> (fxLoop)].fxParamDisplay->setText (percentText (value));
	else if (const int32 dryWetLoop = loopOf (id, kLoopDryWet); dryWetLoop >= 0)
		strips[static_cast<size_t> (dryWetLoop)].dryWetDisplay->setText (percentText (value));
}

void Brindlewave3Editor::setParameter (int32 id, float value)
{
	if (!isParameter (id) || !isOpen)
		return;
	if (CControl* control = controlByTag[static_cast<size_t> (id)])
	{
		control->setValue (value);
		control->invalid ();
	}
	updateStripDisplay (id, value);

	switch (id)
	{
		case kViewSize: resize (value); break;
		case kTabSelect: tabContainer->selectTab (static_cast<int32> (value)); break;
		case kScopeSpeed: oscilloscope->setSamplesPerPoint (samplesPerPointFor (value)); break;
		case kButtonMode: setButtonMode (value); break;
		case kSeqLoopSelect:
			sequencer.loopMenu->setValue (value);
			sequencer.sliders->setCurrentLoopColor (value);
			break;
		case kSeqParamSelect:
			if (controller)
				controller->setParamNormalized (kLoopSeqParam + shownLoop (), value);
			sequencer.targetMenu->setValue (value);
			sequencer.targetMenu->invalid ();
			break;
		default:
			// A remembered track follows the menu only for the loop it belongs to.
			if (loopOf (id, kLoopSeqParam) == shownLoop ())
			{
				sequencer.targetMenu->setValue (value);
				sequencer.targetMenu->invalid ();
			}
			break;
	}
	describeParameter (id);
}

void Brindlewave3Editor::setButtonMode (float value)
{
	const Button::ButtonMode mode = value != 0.f ? Button::kToggle : Button::kPush;
	for (LoopStrip& strip : strips)
	{
		for (Button* button : {strip.loopButton, strip.fxButton, strip.reverseButton})
		{
			if (button)
				button->setButtonMode (mode);
		}
	}
}

CMouseEventResult Brindlewave3Editor::onMouseDown (CFrame*, const CPoint& where, const CButtonState&)
{
	if (!isOpen)
		return kMouseEventNotHandled;
	for (LoopStrip& strip : strips)
	{
		const CRect& box = strip.fxMenu->getViewSize ();
		const bool inside = where.x >= box.left && where.x < box.right && where.y >= box.top && where.y < box.bottom;
		if (!inside && strip.fxMenu->isOpen ())
			strip.fxMenu->fold (0);
	}
	return kMouseEventNotHandled;
}

} // namespace Vst
} // namespace Steinberg
