// The sequencer tab: sixteen step sliders, the loop, track and speed menus, clear and recall, and
// the messages that edit the processor's sequencer.

#include "ui/brindlewave3editor.h"

#include "ui/controls/automationpoint.h"
#include "ui/controls/button.h"
#include "ui/controls/dropdown.h"
#include "ui/controls/dropdownspin.h"
#include "ui/controls/slider.h"
#include "ui/controls/slidercontainer.h"
#include "ui/editorfonts.h"

#include "vstgui/lib/controls/ctextlabel.h"

#include "pluginterfaces/vst/ivstmessage.h"

using namespace VSTGUI;

namespace Steinberg {
namespace Vst {

namespace {
constexpr CCoord kSliderWidth = 21;
constexpr CCoord kSliderHeight = 80;
constexpr CCoord kMenuTop = 94;
constexpr CCoord kIconCaptionHalfWidth = 20;

const SequencerTrackRecord& trackOf (const LoopSequencerData& data, int32 loop, int32 track)
{
	return data.tracks[loop][track];
}

// The menus' lists look like an unfolded effect drop-down over the sequencer's grey.
COptionMenu::PopupLook menuLook (CCoord minimumWidth)
{
	COptionMenu::PopupLook look;
	const CColor panel (66, 68, 70, DropDown::kOpenAlpha);
	look.listColor = panel;
	look.borderColor = DropDown::kRowFrameColor;
	look.rowColor = DropDown::kRowColor;
	look.rowFrameColor = DropDown::kRowFrameColor;
	look.hoverColor = DropDown::kHoverRowColor;
	look.textColor = kWhiteCColor;
	look.hoverTextColor = kWhiteCColor;
	look.font = EditorFonts::stripMenuFont ();
	look.rowHeight = 20.;
	look.minimumWidth = minimumWidth;
	look.markCurrent = true;
	return look;
}
} // namespace

int32 Brindlewave3Editor::shownLoop () const { return static_cast<int32> (3. * parameterValue (kSeqLoopSelect)); }

int32 Brindlewave3Editor::shownTrack () const { return static_cast<int32> (3. * parameterValue (kSeqParamSelect)); }

void Brindlewave3Editor::createSequencerView ()
{
	sequencer.view = new CViewContainer (CRect (0, 0, 336, 115));
	sequencer.view->setBackgroundColor (CColor (106, 108, 110, 255));

	sequencer.sliders = new SliderContainer (CRect (0, 0, 336, kSliderHeight));
	sequencer.sliders->setBackgroundColor (CColor (255, 255, 255, 255));
	for (int32 i = 0; i < kNumSteps; ++i)
	{
		const ParamID id = kSeqStep + i;
		auto* slider = new Slider (CRect (kSliderWidth * i, 0, kSliderWidth * (i + 1), kSliderHeight), this,
		                           static_cast<int32_t> (id));
		slider->setValue (static_cast<float> (parameterValue (id)));
		sequencer.steps[static_cast<size_t> (i)] = slider;
		sequencer.sliders->addView (slider);
	}
	sequencer.view->addView (sequencer.sliders);

	sequencer.loopMenu = new DropdownSpin (CRect (CPoint (2, kMenuTop), bitmaps.sizeOf ("menu_loop.png")), nullptr, 0);
	sequencer.loopMenu->setBackground (bitmaps.get ("menu_loop.png"));
	for (const char* entry : {"LOOP 1", "LOOP 2", "LOOP 3", "LOOP 4"})
		sequencer.loopMenu->addItem (entry);
	sequencer.loopMenu->setTag (kSeqLoopSelect);
	sequencer.loopMenu->setListener (this);
	registerControl (kSeqLoopSelect, sequencer.loopMenu);
	const auto loopValue = static_cast<float> (parameterValue (kSeqLoopSelect));
	sequencer.loopMenu->setValue (loopValue);
	sequencer.sliders->setCurrentLoopColor (loopValue);
	sequencer.view->addView (sequencer.loopMenu);

	sequencer.targetMenu =
	    new DropdownSpin (CRect (CPoint (90, kMenuTop), bitmaps.sizeOf ("menu_param.png")), nullptr, 0);
	sequencer.targetMenu->setBackground (bitmaps.get ("menu_param.png"));
	ParameterInfo targetInfo {};
	if (controller)
		controller->getParameterInfoByTag (kSeqParamSelect, targetInfo);
	for (int32 i = 0; i <= targetInfo.stepCount; ++i)
		sequencer.targetMenu->addItem (valueString (
		    kSeqParamSelect, targetInfo.stepCount > 0 ? static_cast<float> (i) / targetInfo.stepCount : 0.f));
	sequencer.targetMenu->setTag (kSeqParamSelect);
	sequencer.targetMenu->setListener (this);
	registerControl (kSeqParamSelect, sequencer.targetMenu);
	// Only shown: opening the window changes nothing for the host.
	sequencer.targetMenu->setValue (static_cast<float> (parameterValue (kSeqParamSelect)));
	sequencer.view->addView (sequencer.targetMenu);

	sequencer.recallButton = new Button (CRect (CPoint (300, kMenuTop), bitmaps.sizeOf ("recall.png")), nullptr, 0);
	sequencer.recallButton->setNormalPix (bitmaps.get ("recall.png"));
	sequencer.recallButton->setPressedPix (bitmaps.get ("recall.png"));
	sequencer.recallButton->setActivePix (bitmaps.get ("recall_on.png"));
	sequencer.recallButton->setToggle (true);
	sequencer.recallButton->setTag (kRecall);
	sequencer.recallButton->setListener (this);
	sequencer.recallButton->setValue (static_cast<float> (parameterValue (kRecall)));
	registerControl (kRecall, sequencer.recallButton);
	sequencer.view->addView (sequencer.recallButton);

	sequencer.speedMenu =
	    new DropdownSpin (CRect (CPoint (206, kMenuTop), bitmaps.sizeOf ("menu_step_speed.png")), nullptr, 0);
	sequencer.speedMenu->setBackground (bitmaps.get ("menu_step_speed.png"));
	for (const char* entry : {"/4", "/2", "x1"})
		sequencer.speedMenu->addItem (entry);
	sequencer.speedMenu->setTag (kSeqSpeedSelect);
	sequencer.speedMenu->setListener (this);
	sequencer.speedMenu->setValue (static_cast<float> (parameterValue (kSeqSpeedSelect)));
	sequencer.view->addView (sequencer.speedMenu);

	// Recognised by identity; its tag is no parameter, so its presses never reach the host.
	sequencer.clearButton =
	    new Button (CRect (CPoint (260, kMenuTop), bitmaps.sizeOf ("clear_pressed.png")), this, kClearTag);
	sequencer.clearButton->setNormalPix (bitmaps.get ("clear.png"));
	sequencer.clearButton->setActivePix (bitmaps.get ("clear_pressed.png"));
	sequencer.clearButton->setPressedPix (bitmaps.get ("clear_pressed.png"));
	sequencer.clearButton->setDefaultValue (0.5f);
	sequencer.view->addView (sequencer.clearButton);

	for (DropdownSpin* menu : {sequencer.loopMenu, sequencer.targetMenu, sequencer.speedMenu})
		menu->setPopupLook (menuLook (menu->getWidth ()));
	createSequencerCaptions ();
}

void Brindlewave3Editor::createSequencerCaptions ()
{
	CFontDesc* font = EditorFonts::sequencerCaptionFont ();
	const CCoord height = font->getSize () + 2;
	const auto above = [height] (const CView* control) {
		const CRect& box = control->getViewSize ();
		return CRect (box.left, box.top - height, box.right, box.top);
	};
	// Centred over the narrow icon buttons, as wide as the 40 pixels between them: a wider box
	// would centre "recall" past the window's edge, and a clamped one run it into "clear".
	const auto over = [height] (const CView* control) {
		const CRect& box = control->getViewSize ();
		const CCoord centre = box.getCenter ().x;
		return CRect (centre - kIconCaptionHalfWidth, box.top - height, centre + kIconCaptionHalfWidth, box.top);
	};
	const std::pair<CRect, const char*> captions[] = {
	    {above (sequencer.loopMenu), "select"},  {above (sequencer.targetMenu), "param"},
	    {over (sequencer.clearButton), "clear"}, {over (sequencer.recallButton), "recall"},
	    {above (sequencer.speedMenu), "speed"},
	};
	for (const auto& [box, text] : captions)
	{
		auto* label = new CTextLabel (box, text);
		label->setFont (font);
		label->setTransparency (true);
		sequencer.view->addView (label);
	}
}

void Brindlewave3Editor::sendStepMessage (const char* id, const char* attribute, int32 step, double value)
{
	if (!controller)
		return;
	IPtr<IMessage> message = owned (controller->allocateMessage ());
	if (!message)
		return;
	StepMessage payload;
	payload.loop = shownLoop ();
	payload.track = shownTrack ();
	payload.step = step;
	payload.value = value;
	message->setMessageID (id);
	message->getAttributes ()->setBinary (attribute, &payload, sizeof (payload));
	controller->sendMessage (message);
}

void Brindlewave3Editor::sendSliderValueToProcessor (int32 step, double value)
{
	sendStepMessage (MessageIds::kSetStepValue, MessageIds::kStepValue, step, value);
}

void Brindlewave3Editor::sendSpeedValueToProcessor (double value)
{
	sendStepMessage (MessageIds::kSetSpeed, MessageIds::kSetSpeedValue, 0, value);
}

void Brindlewave3Editor::sendClearToProcessor (int32 all)
{
	if (!controller)
		return;
	IPtr<IMessage> message = owned (controller->allocateMessage ());
	if (!message)
		return;
	message->setMessageID (MessageIds::kClear);
	message->getAttributes ()->setInt (MessageIds::kClear, all);
	controller->sendMessage (message);
}

void Brindlewave3Editor::onClearButton (float value)
{
	// A press clears the shown track; a press with the command modifier clears everything.
	if (value == 1.f)
		sendClearToProcessor (0);
	if (value == sequencer.clearButton->getDefaultValue ())
		sendClearToProcessor (1);
}

void Brindlewave3Editor::updateStepSequencer (LoopSequencerData data)
{
	if (!isOpen)
		return;
	const SequencerTrackRecord* const shownRecordPointer = shownRecord (data);
	if (!shownRecordPointer)
		return;
	const SequencerTrackRecord& shown = *shownRecordPointer;

	const float speed = shown.speed == 0.5 ? 0.5f : (shown.speed == 1.0 ? 1.f : 0.f);
	if (speed != sequencer.speedMenu->getValue ())
		sequencer.speedMenu->setValue (speed);

	bool recallable = false;
	for (int32 l = 0; l < kNumLoops; ++l)
		for (int32 t = 0; t < kNumSeqTracks; ++t)
			recallable |= !trackOf (data, l, t).active && !trackOf (data, l, t).empty;

	switch (data.updateMode)
	{
		case LoopSequencerData::kStepTick:
		{
			processStep (shown.lastStep);
			const int32 playing = data.playingLoop;
			if (!data.anyLoopOn || playing < 0 || playing >= kNumLoops)
				break;
			for (int32 t = 0; t < kNumSeqTracks; ++t)
			{
				const SequencerTrackRecord& record = trackOf (data, playing, t);
				if (record.active && record.lastStep >= 0 && record.lastStep < kNumSteps)
					strips[static_cast<size_t> (playing)].automation[static_cast<size_t> (t)]->setValue (
					    static_cast<float> (record.values[record.lastStep]));
			}
			break;
		}
		case LoopSequencerData::kFullRefresh:
			for (int32 i = 0; i < kNumSteps; ++i)
			{
				sequencer.steps[static_cast<size_t> (i)]->setValue (static_cast<float> (shown.values[i]));
				sequencer.steps[static_cast<size_t> (i)]->invalid ();
			}
			setAutomationState (data);
			setSliderState (data);
			sequencer.recallButton->setValue (recallable ? 1.f : 0.f);
			sequencer.recallButton->invalid ();
			describeSteps ();
			describeParameter (kRecall);
			break;
		case LoopSequencerData::kFollow:
			if (data.anyLoopOn && data.playingLoop != shownLoop ())
				followPlayingLoop (data.playingLoop);
			break;
		default: break;
	}
}

void Brindlewave3Editor::followPlayingLoop (int32 playingLoop)
{
	if (playingLoop < 0 || playingLoop >= kNumLoops)
		return;
	const float loopValue = static_cast<float> (playingLoop) / 3.f;
	sequencer.sliders->setCurrentLoopColor (loopValue);
	edit (kSeqLoopSelect, loopValue);
	const double remembered = parameterValue (kLoopSeqParam + static_cast<int32> (3.f * loopValue));
	sequencer.targetMenu->setValue (static_cast<float> (remembered));
	edit (kSeqParamSelect, remembered);
}

void Brindlewave3Editor::processStep (int32 step)
{
	for (int32 i = 0; i < kNumSteps; ++i)
	{
		Slider* slider = sequencer.steps[static_cast<size_t> (i)];
		slider->isCurrentStep = (i == step);
		slider->invalid ();
		slider->setDirty (true);
	}
}

void Brindlewave3Editor::setAutomationState (const LoopSequencerData& data)
{
	for (int32 l = 0; l < kNumLoops; ++l)
	{
		for (int32 t = 0; t < kNumSeqTracks; ++t)
		{
			const SequencerTrackRecord& record = trackOf (data, l, t);
			int32 state = AutomationPoint::kParked;
			if (record.active && data.anyLoopOn && l == data.playingLoop)
				state = AutomationPoint::kLive;
			else if (!record.active && record.empty)
				state = AutomationPoint::kHidden;
			AutomationPoint* point = strips[static_cast<size_t> (l)].automation[static_cast<size_t> (t)];
			point->state = state;
			point->invalid ();
		}
	}
}

void Brindlewave3Editor::setSliderState (const LoopSequencerData& data)
{
	if (const SequencerTrackRecord* const shown = shownRecord (data))
		sequencer.sliders->setGrayOut (!shown->active);
}

const SequencerTrackRecord* Brindlewave3Editor::shownRecord (const LoopSequencerData& data) const
{
	// The shown loop's track is the one remembered for that loop.
	const int32 loop = shownLoop ();
	if (loop < 0 || loop >= kNumLoops)
		return nullptr;
	const auto track = static_cast<int32> (3. * parameterValue (kLoopSeqParam + loop));
	if (track < 0 || track >= kNumSeqTracks)
		return nullptr;
	return &trackOf (data, loop, track);
}

} // namespace Vst
} // namespace Steinberg
