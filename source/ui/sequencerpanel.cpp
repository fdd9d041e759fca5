/*
 * Builds and drives the sequencer view: a row of step sliders above loop, track and speed
 * drop-down spins, a recall toggle and a clear button, each with a caption above it. Edits leave
 * in two ways. Step values, speed and clear go to the processor as messages, while the loop and
 * track choices are edited as parameters. Each loop also stores its last track in its own
 * remembered-track parameter. Processor data comes back through updateStepSequencer, which moves
 * the current-step marker, redraws every slider from the shown track's record, or follows the
 * playing loop. The control pointers stay null until createSequencerView runs, and forget nulls
 * them again.
 */
#include "ui/sequencerpanel.h"

#include "ui/controls/button.h"
#include "ui/controls/dropdown.h"
#include "ui/controls/dropdownspin.h"
#include "ui/controls/slider.h"
#include "ui/controls/slidercontainer.h"
#include "ui/editorfonts.h"
#include "ui/paneltext.h"

#include "vstgui/lib/controls/ctextlabel.h"

#include "pluginterfaces/vst/ivstmessage.h"

using namespace VSTGUI;

namespace bw3 {

using Steinberg::IPtr;
using Steinberg::owned;
using Steinberg::Vst::EditController;
using Steinberg::Vst::IMessage;
using Steinberg::Vst::ParameterInfo;

namespace {
// Each step slider is this wide, so step i spans x from 21·i to 21·(i + 1); for example, step 3
// runs from 63 to 84.
constexpr CCoord kSliderWidth = 21;
constexpr CCoord kSliderHeight = 80;
// Top edge shared by the menus and buttons: below the 80-pixel slider row and inside the view's
// 115-pixel height.
constexpr CCoord kMenuTop = 94;
// Half the width of a caption box over an icon button, which makes each box 40 pixels wide.
constexpr CCoord kIconCaptionHalfWidth = 20;

// Neither index is range-checked here, so callers keep loop below kNumLoops and track below
// kNumSeqTracks.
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

constexpr const char* kSpinGestures = "Click for the list; the arrows on the right and the wheel step through it.";
constexpr const char* kStepGestures =
    "Drag to draw steps, across the row too.\nRight-click or right-drag: 0 %. Double-click: 100 %. Ctrl-click: "
    "50 %.\nShift-drag moves all steps together; Shift+Ctrl-click sets every step to 50 %.";

// The sequencer's menus: the entry they show, as they show it.
std::string spinMenu (const DropdownSpin* menu, const char* name)
{
	// A null menu yields an empty string; otherwise the name, the entry the menu shows and the
	// gesture help follow one another.
	return menu ? std::string (name) + ": " + menu->getCurrentText ().getString () + "\n" + kSpinGestures : "";
}
} // namespace

// The loop choice is a normalised value scaled by 3 and truncated, so 0, 1/3, 2/3 and 1 give 0 to
// 3, and 0.66 gives 1.98, which truncates to 1.
int32 SequencerPanel::shownLoop () const { return static_cast<int32> (3. * context.parameterValue (kSeqLoopSelect)); }

// Same scaling for the track menu's choice; this index, not the loop's remembered track, is what
// step messages carry.
int32 SequencerPanel::shownTrack () const { return static_cast<int32> (3. * context.parameterValue (kSeqParamSelect)); }

CViewContainer* SequencerPanel::createSequencerView ()
{
	const EditorBitmaps& bitmaps = context.getBitmaps ();
	sequencer.view = new CViewContainer (CRect (0, 0, 336, 115));
	sequencer.view->setBackgroundColor (CColor (106, 108, 110, 255));

	sequencer.sliders = new SliderContainer (CRect (0, 0, 336, kSliderHeight));
	sequencer.sliders->setBackgroundColor (CColor (255, 255, 255, 255));
	// One slider per step, each tagged with its own parameter id and set from that parameter's
	// stored value.
	for (int32 i = 0; i < kNumSteps; ++i)
	{
		const ParamID id = kSeqStep + i;
		auto* slider = new Slider (CRect (kSliderWidth * i, 0, kSliderWidth * (i + 1), kSliderHeight), this,
		                           static_cast<int32_t> (id));
		slider->setValue (static_cast<float> (context.parameterValue (id)));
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
	context.registerControl (kSeqLoopSelect, sequencer.loopMenu);
	const auto loopValue = static_cast<float> (context.parameterValue (kSeqLoopSelect));
	sequencer.loopMenu->setValue (loopValue);
	// The slider row takes its colour from the same normalised loop value as the menu.
	sequencer.sliders->setCurrentLoopColor (loopValue);
	sequencer.view->addView (sequencer.loopMenu);

	sequencer.targetMenu =
	    new DropdownSpin (CRect (CPoint (90, kMenuTop), bitmaps.sizeOf ("menu_param.png")), nullptr, 0);
	sequencer.targetMenu->setBackground (bitmaps.get ("menu_param.png"));
	const ParameterInfo targetInfo = context.parameterInfo (kSeqParamSelect);
	// One entry per parameter step, each labelled with the context's text for i / stepCount: a
	// stepCount of 3 gives 0, 0.333, 0.667 and 1, and a stepCount of 0 gives a single entry at 0
	// without dividing by zero.
	for (int32 i = 0; i <= targetInfo.stepCount; ++i)
		sequencer.targetMenu->addItem (context.valueString (
		    kSeqParamSelect, targetInfo.stepCount > 0 ? static_cast<float> (i) / targetInfo.stepCount : 0.f));
	sequencer.targetMenu->setTag (kSeqParamSelect);
	sequencer.targetMenu->setListener (this);
	context.registerControl (kSeqParamSelect, sequencer.targetMenu);
	// Only shown: opening the window changes nothing for the host.
	sequencer.targetMenu->setValue (static_cast<float> (context.parameterValue (kSeqParamSelect)));
	sequencer.view->addView (sequencer.targetMenu);

	sequencer.recallButton = new Button (CRect (CPoint (300, kMenuTop), bitmaps.sizeOf ("recall.png")), nullptr, 0);
	sequencer.recallButton->setNormalPix (bitmaps.get ("recall.png"));
	sequencer.recallButton->setPressedPix (bitmaps.get ("recall.png"));
	sequencer.recallButton->setActivePix (bitmaps.get ("recall_on.png"));
	// As a toggle it stays lit, and updateStepSequencer sets it from whether switched-off tracks
	// still hold steps.
	sequencer.recallButton->setToggle (true);
	sequencer.recallButton->setTag (kRecall);
	sequencer.recallButton->setListener (this);
	sequencer.recallButton->setValue (static_cast<float> (context.parameterValue (kRecall)));
	context.registerControl (kRecall, sequencer.recallButton);
	sequencer.view->addView (sequencer.recallButton);

	sequencer.speedMenu =
	    new DropdownSpin (CRect (CPoint (206, kMenuTop), bitmaps.sizeOf ("menu_step_speed.png")), nullptr, 0);
	sequencer.speedMenu->setBackground (bitmaps.get ("menu_step_speed.png"));
	// With three entries the normalised values are 0, 0.5 and 1; updateStepSequencer maps record
	// speeds onto these.
	for (const char* entry : {"/4", "/2", "x1"})
		sequencer.speedMenu->addItem (entry);
	sequencer.speedMenu->setTag (kSeqSpeedSelect);
	sequencer.speedMenu->setListener (this);
	sequencer.speedMenu->setValue (static_cast<float> (context.parameterValue (kSeqSpeedSelect)));
	sequencer.view->addView (sequencer.speedMenu);

	// Recognised by identity; its tag is no parameter, so its presses never reach the host.
	sequencer.clearButton =
	    new Button (CRect (CPoint (260, kMenuTop), bitmaps.sizeOf ("clear_pressed.png")), this, kClearTag);
	sequencer.clearButton->setNormalPix (bitmaps.get ("clear.png"));
	sequencer.clearButton->setActivePix (bitmaps.get ("clear_pressed.png"));
	sequencer.clearButton->setPressedPix (bitmaps.get ("clear_pressed.png"));
	// onClearButton treats a value equal to this default as the clear-everything press.
	sequencer.clearButton->setDefaultValue (0.5f);
	sequencer.view->addView (sequencer.clearButton);

	for (DropdownSpin* menu : {sequencer.loopMenu, sequencer.targetMenu, sequencer.speedMenu})
		menu->setPopupLook (menuLook (menu->getWidth ()));
	// Captions are placed from the finished controls' boxes, so this call must come after every
	// control exists.
	createSequencerCaptions ();
	return sequencer.view;
}

void SequencerPanel::createSequencerCaptions ()
{
	CFontDesc* font = EditorFonts::sequencerCaptionFont ();
	// Caption boxes are two pixels taller than the font.
	const CCoord height = font->getSize () + 2;
	const auto above = [height] (const CView* control) {
		const CRect& box = control->getViewSize ();
		// Same width as the control, ending at its top edge.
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

// Packs the shown loop and track, the step and the value into one binary attribute of a newly
// allocated message and sends it through the edit controller; without a controller or a message
// nothing is sent.
void SequencerPanel::sendStepMessage (const char* id, const char* attribute, int32 step, double value)
{
	EditController* controller = context.getController ();
	if (!controller)
		return;
	// owned takes over the allocation's reference, so the message is released when this pointer
	// goes out of scope.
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

void SequencerPanel::sendSliderValueToProcessor (int32 step, double value)
{
	sendStepMessage (MessageIds::kSetStepValue, MessageIds::kStepValue, step, value);
}

void SequencerPanel::sendSpeedValueToProcessor (double value)
{
	// Speed applies to the whole track, so the step field is 0 and the value is the menu's
	// normalised choice.
	sendStepMessage (MessageIds::kSetSpeed, MessageIds::kSetSpeedValue, 0, value);
}

// all is 0 for the shown track and 1 for every loop; unlike the step messages, no loop or track is
// attached.
void SequencerPanel::sendClearToProcessor (int32 all)
{
	EditController* controller = context.getController ();
	if (!controller)
		return;
	IPtr<IMessage> message = owned (controller->allocateMessage ());
	if (!message)
		return;
	message->setMessageID (MessageIds::kClear);
	message->getAttributes ()->setInt (MessageIds::kClear, all);
	controller->sendMessage (message);
}

void SequencerPanel::onClearButton (float value)
{
	// A press clears the shown track; a press with the command modifier clears everything.
	if (value == 1.f)
		sendClearToProcessor (0);
	// Independent of the first test: with the default at 0.5 a value matches at most one of the
	// two, and a release to 0 sends nothing.
	if (value == sequencer.clearButton->getDefaultValue ())
		sendClearToProcessor (1);
}

void SequencerPanel::updateStepSequencer (const LoopSequencerData& data)
{
	// Nothing is updated, the speed included, while the stored loop or track choice is out of
	// range.
	const SequencerTrackRecord* const shownRecordPointer = shownRecord (data);
	if (!shownRecordPointer)
		return;
	const SequencerTrackRecord& shown = *shownRecordPointer;

	// Record speed to menu value: 0.5 selects 0.5 ("/2"), 1.0 selects 1 ("x1"), and any other
	// speed selects 0 ("/4").
	const float speed = shown.speed == 0.5 ? 0.5f : (shown.speed == 1.0 ? 1.f : 0.f);
	if (speed != sequencer.speedMenu->getValue ())
		sequencer.speedMenu->setValue (speed);

	// True when any track of any loop is switched off yet not empty; it is computed on every
	// update but applied only by a full refresh.
	bool recallable = false;
	for (int32 l = 0; l < kNumLoops; ++l)
		for (int32 t = 0; t < kNumSeqTracks; ++t)
			recallable |= !trackOf (data, l, t).active && !trackOf (data, l, t).empty;

	switch (data.updateMode)
	{
		// A tick only moves the current-step marker.
		case LoopSequencerData::kStepTick: processStep (shown.lastStep); break;
		case LoopSequencerData::kFullRefresh:
			for (int32 i = 0; i < kNumSteps; ++i)
			{
				sequencer.steps[static_cast<size_t> (i)]->setValue (static_cast<float> (shown.values[i]));
				sequencer.steps[static_cast<size_t> (i)]->invalid ();
			}
			// Greys the sliders out while the shown track is inactive.
			setSliderState (data);
			sequencer.recallButton->setValue (recallable ? 1.f : 0.f);
			sequencer.recallButton->invalid ();
			// The texts quote each slider's percentage and the recall state, so they are rebuilt
			// after the values change.
			describeSteps ();
			describeParameter (kRecall);
			break;
		case LoopSequencerData::kFollow:
			// Switches only when some loop plays and it is not the one already shown.
			if (data.anyLoopOn && data.playingLoop != shownLoop ())
				followPlayingLoop (data.playingLoop);
			break;
		default: break;
	}
}

void SequencerPanel::followPlayingLoop (int32 playingLoop)
{
	// Out-of-range loops are ignored.
	if (playingLoop < 0 || playingLoop >= kNumLoops)
		return;
	// Index to normalised value: loop 2 gives 2/3, which the colour, the loop parameter and the
	// remembered-track lookup all read.
	const float loopValue = static_cast<float> (playingLoop) / 3.f;
	sequencer.sliders->setCurrentLoopColor (loopValue);
	context.edit (kSeqLoopSelect, loopValue);
	// Scaling by 3 recovers the index, so loop 2 reads kLoopSeqParam + 2, and that track becomes
	// the shown one.
	const double remembered = context.parameterValue (kLoopSeqParam + static_cast<int32> (3.f * loopValue));
	sequencer.targetMenu->setValue (static_cast<float> (remembered));
	context.edit (kSeqParamSelect, remembered);
}

void SequencerPanel::processStep (int32 step)
{
	for (int32 i = 0; i < kNumSteps; ++i)
	{
		Slider* slider = sequencer.steps[static_cast<size_t> (i)];
		// Exactly one slider is marked when step is in range; any other step clears every mark.
		slider->isCurrentStep = (i == step);
		slider->invalid ();
		slider->setDirty (true);
	}
}

void SequencerPanel::setSliderState (const LoopSequencerData& data)
{
	if (const SequencerTrackRecord* const shown = shownRecord (data))
		sequencer.sliders->setGrayOut (!shown->active);
}

const SequencerTrackRecord* SequencerPanel::shownRecord (const LoopSequencerData& data) const
{
	// The shown loop's track is the one remembered for that loop.
	const int32 loop = shownLoop ();
	if (loop < 0 || loop >= kNumLoops)
		return nullptr;
	// The track comes from the loop's remembered-track parameter, scaled and truncated like the
	// menus.
	const auto track = static_cast<int32> (3. * context.parameterValue (kLoopSeqParam + loop));
	if (track < 0 || track >= kNumSeqTracks)
		return nullptr;
	return &trackOf (data, loop, track);
}

bool SequencerPanel::isStepTag (int32_t tag)
{
	// Half-open range: from kSeqStep up to but not including kSeqStep + kNumSteps.
	return tag >= static_cast<int32_t> (kSeqStep) && tag < static_cast<int32_t> (kSeqStep) + kNumSteps;
}

ParamID SequencerPanel::editedId (int32_t tag)
{
	// Any step slider's tag collapses to kSeqStep; every other tag passes through unchanged.
	return isStepTag (tag) ? static_cast<ParamID> (kSeqStep) : static_cast<ParamID> (tag);
}

bool SequencerPanel::handleControl (CControl& control)
{
	// Checks run in order: the clear button by identity, a press on recall, the step sliders, then
	// the speed, track and loop menus; true means the edit was handled here.
	const int32 tag = control.getTag ();
	const float value = control.getValue ();
	if (&control == sequencer.clearButton)
	{
		onClearButton (value);
		return true;
	}
	if (&control == sequencer.recallButton && value == 1.f)
	{
		// Nothing to recall: the button stays dark.
		sequencer.recallButton->setValue (0.f);
		sequencer.recallButton->invalid ();
		return true;
	}
	if (isStepTag (tag))
	{
		// The processor gets the exact step (tag kSeqStep + 5 is step 5), while the parameter edit
		// goes to kSeqStep, as editedId reports.
		sendSliderValueToProcessor (tag - kSeqStep, value);
		context.edit (kSeqStep, value);
		return true;
	}
	// The speed is sent, but it is not a parameter edit here, so the tag test below returns false
	// for it.
	if (tag == kSeqSpeedSelect)
		sendSpeedValueToProcessor (value);
	if (tag != kSeqParamSelect && tag != kSeqLoopSelect)
		return false;
	context.edit (static_cast<ParamID> (tag), value);
	// A track choice is also stored as the shown loop's remembered track.
	if (tag == kSeqParamSelect)
		context.edit (kLoopSeqParam + shownLoop (), value);
	else
		chooseSequencerLoop (value);
	return true;
}

void SequencerPanel::chooseSequencerLoop (float value)
{
	// The null checks let this run before the view exists or after forget.
	if (sequencer.sliders)
		sequencer.sliders->setCurrentLoopColor (value);
	// Each loop remembers the track it showed last.
	const auto rememberedId = static_cast<ParamID> (static_cast<int32> (3.f * value) + kLoopSeqParam);
	// For example, value 1 gives loop 3, so the track is read from kLoopSeqParam + 3.
	const double remembered = context.parameterValue (rememberedId);
	if (sequencer.targetMenu)
		sequencer.targetMenu->setValue (static_cast<float> (remembered));
	// Editing the track parameter makes the remembered choice the shown one.
	context.edit (kSeqParamSelect, remembered);
}

bool SequencerPanel::follows (int32 id) const
{
	// Followed ids: the range from kSeqLoopSelect up to but not including kViewSize, plus kRecall
	// and the kNumLoops remembered-track ids.
	return (id >= static_cast<int32> (kSeqLoopSelect) && id < static_cast<int32> (kViewSize)) || id == kRecall ||
	       (id >= static_cast<int32> (kLoopSeqParam) && id < static_cast<int32> (kLoopSeqParam) + kNumLoops);
}

void SequencerPanel::parameterChanged (int32 id, float value)
{
	switch (id)
	{
		case kSeqLoopSelect:
			sequencer.loopMenu->setValue (value);
			sequencer.sliders->setCurrentLoopColor (value);
			break;
		case kSeqParamSelect:
			// The new track choice is copied on the controller into the shown loop's
			// remembered-track parameter, keeping the two equal.
			if (EditController* controller = context.getController ())
				controller->setParamNormalized (kLoopSeqParam + shownLoop (), value);
			sequencer.targetMenu->setValue (value);
			sequencer.targetMenu->invalid ();
			break;
		default:
			// A remembered track follows the menu only for the loop it belongs to.
			if (id == static_cast<int32> (kLoopSeqParam) + shownLoop ())
			{
				sequencer.targetMenu->setValue (value);
				sequencer.targetMenu->invalid ();
			}
			break;
	}
	// Every followed change refreshes its control's description.
	describeParameter (id);
}

void SequencerPanel::describeParameter (int32 id)
{
	using PanelText::describe;
	// Any step id refreshes all the step texts together.
	if (isStepTag (id))
		describeSteps ();
	// The track menu shows the track remembered for the shown loop.
	if (PanelContext::loopOf (id, kLoopSeqParam) >= 0)
		describeParameter (kSeqParamSelect);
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
		case kRecall:
			describe (sequencer.recallButton,
			          std::string ("Recall: ") + (sequencer.recallButton->getValue () != 0.f ? "lit" : "dark") +
			              "\nTurning a knob by hand switches off the sequencer track that moves it. While "
			              "switched-off tracks still hold steps the button lights: click it to switch them all "
			              "back on.");
			break;
		default: break;
	}
}

// Every slider edits the first step's id: all sixteen are described at once.
void SequencerPanel::describeSteps ()
{
	for (int32 i = 0; i < kNumSteps; ++i)
	{
		Slider* step = sequencer.steps[static_cast<size_t> (i)];
		// Sliders not yet built are skipped.
		if (step)
			PanelText::describe (step, "Step " + std::to_string (i + 1) + ": " +
			                               PanelText::percent (step->getValue ()) + "\n" + kStepGestures);
	}
}

void SequencerPanel::describeControls ()
{
	// Walks every parameter id and describes the ones this panel follows; the clear button has no
	// parameter, so its text is fixed.
	for (int32 id = 0; id < static_cast<int32> (kParamCount); ++id)
		if (follows (id))
			describeParameter (id);
	PanelText::describe (
	    sequencer.clearButton,
	    "Clear\nClick: clears the steps of the shown track.\nCtrl-click: clears every track of every loop.");
}

} // namespace bw3
