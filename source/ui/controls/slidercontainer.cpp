/*
 * Coordinates the row of Slider children during one press. onMouseDown records every step's value
 * in startValues, after a Shift+Control reset if one is asked for, and then passes the press on.
 * onMouseMoved clamps the pointer into the row, finds the slider under it and forwards the move,
 * which lets one drag paint across steps. With Shift held, the grabbed step's change is added to
 * all start values and copied to the other steps. endPress runs on release, exit or cancel; it
 * clears the press and ends every slider's gesture.
 */
#include "ui/controls/slidercontainer.h"

#include "ui/controls/slider.h"

#include <algorithm>

using namespace VSTGUI;

namespace bw3 {

namespace {

// One colour per loop slot, indexed by setCurrentLoopColor.
constexpr CColor kLoopColors[] = {{200, 0, 0, 255}, {247, 128, 29, 255}, {0, 174, 239, 255}, {57, 181, 74, 255}};

// Adds 30 and saturates at 255: 100 becomes 130 and 240 becomes 255. The int arithmetic avoids
// wrapping.
uint8_t brighter (uint8_t component) { return static_cast<uint8_t> (std::min (255, component + 30)); }

uint8_t inverted (uint8_t component) { return static_cast<uint8_t> (255 - component); }

} // namespace

SliderContainer::SliderContainer (const CRect& size)
: CViewContainer (size)
{}

// Children past the sixteenth are ignored. A child that is not a Slider yields null from getSlider
// and is skipped.
uint32_t SliderContainer::stepCount () const { return std::min (getNbViews (), kMaxSteps); }

Slider* SliderContainer::getSlider (uint32_t step) const
{
	return step < kMaxSteps ? dynamic_cast<Slider*> (getView (step)) : nullptr;
}

void SliderContainer::setSliderColor (const CColor& color)
{
	// All four colours derive from one: the background uses alpha 128, the cap is 30 brighter and
	// the playing cap is inverted. For example, (0,174,239) gives the cap (30,204,255) and the
	// current cap (255,81,16).
	const CColor back (color.red, color.green, color.blue, 128);
	const CColor cap (brighter (color.red), brighter (color.green), brighter (color.blue), color.alpha);
	const CColor currentCap (inverted (color.red), inverted (color.green), inverted (color.blue), color.alpha);
	for (uint32_t i = 0; i < stepCount (); ++i)
		if (auto* slider = getSlider (i))
			slider->setColors (back, color, cap, currentCap);
}

void SliderContainer::setCurrentLoopColor (float normalizedLoop)
{
	// The value times 3, truncated, picks the slot: 0 picks slot 0 and 1 picks slot 3. A value
	// outside 0 … 1 keeps the colours but still redraws.
	const auto index = static_cast<int32_t> (3.f * normalizedLoop);
	if (index >= 0 && index < static_cast<int32_t> (std::size (kLoopColors)))
		setSliderColor (kLoopColors[index]);
	invalid ();
}

void SliderContainer::setGrayOut (bool grayOut)
{
	setAlphaValue (grayOut ? 0.375f : 1.f);
	invalid ();
}

CPoint SliderContainer::clampToRow (const CPoint& where) const
{
	const CRect& rect = getViewSize ();
	// Keeping the pointer inside the row means a drag above, below or past either end still edits
	// the nearest step. Subtracting 1 from right and bottom keeps the point inside the last child.
	return {std::clamp (where.x, rect.left, rect.right - 1.), std::clamp (where.y, rect.top, rect.bottom - 1.)};
}

CPoint SliderContainer::toLocal (const CPoint& where) const
{
	// The result is in this container's coordinates, the system the sliders' rects and valueUnder
	// use.
	return {where.x - getViewSize ().left, where.y - getViewSize ().top};
}

void SliderContainer::resetAllSteps ()
{
	for (uint32_t i = 0; i < stepCount (); ++i)
	{
		if (auto* slider = getSlider (i))
		{
			// setValue does not notify, so the listener is called directly. The gestures opened
			// here stay open until endPress.
			slider->beginGesture ();
			slider->setValue (slider->getDefaultValue ());
			if (auto* sliderListener = slider->getListener ())
				sliderListener->valueChanged (slider);
		}
	}
	invalid ();
}

void SliderContainer::offsetOtherSteps (const Slider* grabbed, float delta)
{
	// Start values are shifted without limits. A step at 0.9 dragged up by 0.3 holds 1.2 and shows
	// at the limit; dragging back by 0.3 returns it to 0.9.
	for (auto& start : startValues)
		start += delta;
	for (uint32_t i = 0; i < stepCount (); ++i)
	{
		auto* slider = getSlider (i);
		if (!slider || slider == grabbed)
			continue;
		slider->beginGesture ();
		slider->setValue (startValues[i]);
		if (auto* sliderListener = slider->getListener ())
			sliderListener->valueChanged (slider);
	}
	invalid ();
}

void SliderContainer::endPress ()
{
	mouseDown = false;
	clearMouseDownView ();
	// The release never reaches the sliders, so the gestures their presses opened end here.
	for (uint32_t i = 0; i < stepCount (); ++i)
		if (auto* slider = getSlider (i))
			slider->endGesture ();
}

CMouseEventResult SliderContainer::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	mouseDown = true;
	// The reset runs before the start values are recorded, so a following Shift-drag starts from
	// the defaults.
	if (buttons.isLeftButton () && buttons.getModifierState () == (kShift | kControl))
		resetAllSteps ();
	for (uint32_t i = 0; i < stepCount (); ++i)
		if (auto* slider = getSlider (i))
			startValues[i] = slider->getValue ();
	CViewContainer::onMouseDown (where, buttons);
	return kMouseEventHandled;
}

CMouseEventResult SliderContainer::onMouseMoved (CPoint& where, const CButtonState& buttons)
{
	// A move without a press is ignored but still reported as handled.
	if (!mouseDown)
		return kMouseEventHandled;
	const CPoint inside = clampToRow (where);
	auto* slider = dynamic_cast<Slider*> (getViewAt (inside));
	if (!slider)
		return kMouseEventHandled;

	CPoint local = toLocal (inside);
	if (buttons.getModifierState () == kShift)
	{
		// With Shift, the grabbed step moves itself first, and its change becomes the offset for
		// the others. The point is rebuilt afterwards because onMouseMoved takes it by reference.
		// The second forward finds the value already equal to the target, so it changes nothing.
		const float before = slider->getValue ();
		slider->onMouseMoved (local, buttons);
		const float delta = slider->getValue () - before;
		if (delta != 0.f)
			offsetOtherSteps (slider, delta);
		local = toLocal (inside);
	}
	return slider->onMouseMoved (local, buttons);
}

CMouseEventResult SliderContainer::onMouseUp (CPoint&, const CButtonState&)
{
	// Leaving the container also ends the press, so painting stops at the edge.
	endPress ();
	return kMouseEventHandled;
}

CMouseEventResult SliderContainer::onMouseExited (CPoint&, const CButtonState&)
{
	endPress ();
	return kMouseEventHandled;
}

CMouseEventResult SliderContainer::onMouseCancel ()
{
	endPress ();
	return kMouseEventHandled;
}

} // namespace bw3
