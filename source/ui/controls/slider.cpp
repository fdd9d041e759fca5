/*
 * Implements one sequencer step as a bar whose height is the value. A press picks a target value
 * and opens an edit gesture only when the value changes. Moves count only while the parent
 * SliderContainer holds the press, which forwards them here. Release and the container's endPress
 * close the gesture. Each wheel notch moves the value by one pixel's worth.
 */
#include "ui/controls/slider.h"

#include "ui/controls/slidercontainer.h"
#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/cgraphicspath.h"

#include <algorithm>
#include <cmath>

using namespace VSTGUI;

namespace bw3 {

namespace {

// Steps that are not playing draw their bar at this alpha; the playing step draws it fully opaque.
constexpr uint8_t kIdleBarAlpha = 142;

} // namespace

Slider::Slider (const CRect& size, IControlListener* controlListener, int32_t controlTag)
: CControl (size, controlListener, controlTag, nullptr)
{}

void Slider::setColors (const CColor& back, const CColor& bar, const CColor& cap, const CColor& currentCap)
{
	backColor = back;
	barColor = bar;
	capColor = cap;
	currentCapColor = currentCap;
}

void Slider::changeValue (float newValue)
{
	// Exact comparison: setting the same value again neither notifies the listener nor redraws.
	if (newValue == value)
		return;
	value = newValue;
	if (listener)
		listener->valueChanged (this);
	invalid ();
}

void Slider::beginGesture ()
{
	// One gesture per press, however many changes the press makes.
	if (!isEditing ())
		beginEdit ();
}

void Slider::endGesture ()
{
	if (isEditing ())
		endEdit ();
}

float Slider::valueUnder (const CPoint& where) const
{
	// Travel is height minus 1, so the top pixel row maps to 1 and the bottom row to 0. For a
	// height of 101, y = top gives 1, top+50 gives 0.5 and top+100 gives 0. A view one unit high
	// or less always reads 1.
	const double travel = getHeight () - 1.;
	if (travel <= 0.)
		return 1.f;
	const double fromTop = where.y - getViewSize ().top;
	return static_cast<float> (std::clamp (1. - fromTop / travel, 0., 1.));
}

bool Slider::parentHoldsPress () const
{
	// Only a SliderContainer parent counts, so a slider placed anywhere else ignores every move.
	const auto* container = dynamic_cast<const SliderContainer*> (getParentView ());
	return container && container->isMouseDown ();
}

void Slider::draw (CDrawContext* context)
{
	const CRect& rect = getViewSize ();
	const double width = rect.getWidth ();
	const double height = rect.getHeight ();
	const double x0 = std::trunc (rect.left);
	const double y0 = std::trunc (rect.top);

	context->setDrawMode (kAntiAliasing);
	if (auto background = owned (context->createGraphicsPath ()))
	{
		background->addRect (CRect (rect.left, rect.top, rect.right - 0.2, rect.bottom));
		context->setFillColor (backColor);
		context->drawGraphicsPath (background, CDrawContext::kPathFilled);
	}

	// For a height of 100 and a value of 0.25, the bar is 25 high and its top is at y0+75. The cap
	// is the top one-unit line of the bar.
	double barHeight = height * value;
	if (barHeight == 0.)
		barHeight = 1.; // an empty step still shows a line
	const double barTop = y0 + height - barHeight;

	CColor bar = barColor;
	bar.alpha = isCurrentStep ? 255 : kIdleBarAlpha;
	context->setFillColor (bar);
	context->drawRect (CRect (x0 + 1., barTop, x0 + width - 1., y0 + height), kDrawFilled);

	context->setFillColor (isCurrentStep ? currentCapColor : capColor);
	context->drawRect (CRect (x0 + 1., barTop, x0 + width - 1., barTop + 1.), kDrawFilled);
	setDirty (false);
}

CMouseEventResult Slider::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	const int32_t modifiers = buttons.getModifierState ();
	// A left press with Shift or Shift+Control is reported as handled without changing this step.
	if (buttons.isLeftButton () && (modifiers == kShift || modifiers == (kShift | kControl)))
		return kMouseEventHandled; // group gestures belong to the container

	// The strongest intent of the press wins, so that the listener only sees the final value.
	float target = value;
	// A double click sets 1, a right click sets 0, Control+left click sets the default, and a
	// plain left click sets the value under the pointer.
	if (buttons.isDoubleClick ())
		target = 1.f;
	else if (buttons.isRightButton ())
		target = 0.f;
	else if (buttons.isLeftButton ())
		target = modifiers == kControl ? getDefaultValue () : valueUnder (where);
	if (target != value)
	{
		beginGesture ();
		changeValue (target);
	}
	return kMouseEventNotHandled;
}

CMouseEventResult Slider::onMouseMoved (CPoint& where, const CButtonState& buttons)
{
	if (!parentHoldsPress ())
		return kMouseEventNotHandled;
	// A right-button drag paints the steps it crosses to 0, and a Control drag paints them to the
	// default.
	float target = 0.f;
	if (!buttons.isRightButton ())
		target = (buttons.getModifierState () & kControl) ? getDefaultValue () : valueUnder (where);
	// A drag that crosses into this step edits it inside the press's gesture.
	if (target != value)
		beginGesture ();
	// changeValue skips an equal value, so calling it unconditionally notifies nothing extra.
	changeValue (target);
	return kMouseEventNotHandled;
}

CMouseEventResult Slider::onMouseUp (CPoint&, const CButtonState&)
{
	endGesture ();
	return kMouseEventNotHandled;
}

bool Slider::onWheel (const CPoint&, const CMouseWheelAxis&, const float& distance, const CButtonState&)
{
	// A 100-high slider moves by 0.01 per notch. At a limit the clamped target equals the value,
	// so no gesture opens.
	const float step = static_cast<float> (1. / getHeight ());
	float target = value;
	if (distance > 0.f)
		target += step;
	else if (distance < 0.f)
		target -= step;
	target = std::clamp (target, 0.f, 1.f);
	if (target != value)
	{
		// A wheel turn has no release, so each notch is its own gesture, unless a press holds one.
		const bool ownGesture = !isEditing ();
		if (ownGesture)
			beginEdit ();
		changeValue (target);
		if (ownGesture)
			endEdit ();
	}
	// Returns true even at a limit, so the wheel event counts as consumed.
	return true;
}

} // namespace bw3
