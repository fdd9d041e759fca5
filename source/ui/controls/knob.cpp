/*
 * Implements a filmstrip knob whose state is a double position from 0 to range steps. Drags, wheel
 * steps and resets move position, clamp it and call report, which derives the frame to draw and
 * the normalized value position / range and notifies the listener only when that value changed.
 * Every press opens an edit gesture that release or cancel closes. setValue takes an outside value
 * without notifying and records it as the last reported one.
 */
#include "ui/controls/knob.h"

#include "vstgui/lib/cdrawcontext.h"

using namespace VSTGUI;

namespace bw3 {

Knob::Knob (const CRect& size, IControlListener* controlListener, int32_t controlTag, CBitmap* bitmap)
: CControl (size, controlListener, controlTag, nullptr)
{
	setKnobPix (bitmap);
}

void Knob::setKnobPix (CBitmap* bitmap)
{
	if (!bitmap)
		return;
	const auto width = static_cast<int32_t> (bitmap->getWidth ());
	const auto height = static_cast<int32_t> (bitmap->getHeight ());
	// A 64 × 4096 strip gives 64 frames of 64 pixels; any leftover rows below the last whole frame
	// are dropped by the integer division.
	if (height > width && width > 0)
	{
		frameCount = height / width;
		frameSize = width;
	}
	else
	{
		// Not a vertical strip: the whole picture is the only frame.
		frameCount = 1;
		frameSize = height;
	}
	knobPix = bitmap;
	frameIndex = frameIndexFor (position);
}

void Knob::setRange (int32_t steps)
{
	// A range of 0 would leave nothing to map a value onto.
	if (steps < 1)
		return;
	range = steps;
	if (defaultPosition > range)
		defaultPosition = 0;
}

void Knob::setDefaultNormalizedValue (float normalized)
{
	// Truncates: with range 100, a normalized 0.505 gives default position 50.
	defaultPosition = static_cast<int32_t> (static_cast<float> (range) * normalized);
}

void Knob::setAccelerator (int32_t pixels)
{
	if (pixels < 1)
		return;
	// A rate in steps per pixel, computed from the current range: range 100 over 200 pixels gives
	// 0.5. The initial rate is range / 128, 0.78125 for range 100.
	accelerator = static_cast<double> (range) / pixels;
}

int32_t Knob::frameIndexFor (double steps) const
{
	if (frameCount < 1)
		return 0;
	// With 64 frames and range 100, position 50 gives frame 32; the full range gives 64, which is
	// limited to the last frame, 63.
	const auto index = static_cast<int32_t> (frameCount * steps / range);
	return index < frameCount ? index : frameCount - 1;
}

void Knob::updateFromPosition ()
{
	frameIndex = frameIndexFor (position);
	// Position 25 of range 100 gives 0.25.
	normalizedValue = static_cast<float> (position / range);
}

void Knob::clampPosition ()
{
	if (position < 0.)
		position = 0.;
	else if (position > range)
		position = range;
}

void Knob::report ()
{
	updateFromPosition ();
	// lastReportedValue starts at -1, so the first report always notifies, and a repeat of the
	// same value does not.
	if (normalizedValue != lastReportedValue)
	{
		value = normalizedValue;
		if (listener)
			listener->valueChanged (this);
	}
	lastReportedValue = normalizedValue;
	invalid ();
}

int32_t Knob::pointerY (const CPoint& where) const { return static_cast<int32_t> (where.y - getViewSize ().top); }

void Knob::draw (CDrawContext* context)
{
	if (knobPix)
		context->drawBitmap (knobPix, getViewSize (), CPoint (0, frameIndex * frameSize), 1.f);
	setDirty (false);
}

CMouseEventResult Knob::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	beginEdit ();
	bool reset = false;
	if (buttons.isLeftButton ())
	{
		lastMouseY = pointerY (where);
		// A left press with the control modifier resets, and so does a double-click with any
		// button.
		reset = buttons.getModifierState () == kControl;
	}
	if (!reset && buttons.isDoubleClick ())
		reset = true;
	if (reset)
	{
		position = defaultPosition;
		report ();
	}
	invalid ();
	return kMouseEventHandled;
}

CMouseEventResult Knob::onMouseMoved (CPoint& where, const CButtonState& buttons)
{
	if (!buttons.isLeftButton ())
		return kMouseEventHandled;
	const int32_t y = pointerY (where);
	// Screen y grows downward, so moving up gives a positive delta: 10 pixels up at rate 0.78125
	// add 7.8125 steps, or about 0.98 with Shift.
	double delta = lastMouseY - y;
	lastMouseY = y;
	if (buttons.getModifierState () == kShift)
		delta *= 0.125;
	position += delta * accelerator;
	clampPosition ();
	report ();
	return kMouseEventHandled;
}

CMouseEventResult Knob::onMouseUp (CPoint&, const CButtonState&)
{
	if (isEditing ())
		endEdit ();
	return kMouseEventHandled;
}

CMouseEventResult Knob::onMouseCancel ()
{
	// The press's gesture must not stay open when the release never comes.
	if (isEditing ())
		endEdit ();
	return kMouseEventHandled;
}

bool Knob::onWheel (const CPoint&, const CMouseWheelAxis&, const float& distance, const CButtonState&)
{
	// One step per event whatever the size of the distance; report still runs when nothing moved
	// but notifies only on a change.
	if (distance > 0.f)
		position += 1.;
	else if (distance < 0.f)
		position -= 1.;
	clampPosition ();
	report ();
	return true;
}

void Knob::setValue (float val)
{
	// Values outside 0..1, or equal to the current one, leave all state untouched.
	if (val < 0.f || val > 1.f || val == normalizedValue)
		return;
	// Range 100 and val 0.3 place the position at about 30.
	position = static_cast<double> (static_cast<float> (range) * val);
	frameIndex = frameIndexFor (position);
	normalizedValue = val;
	value = val;
	// The shown value is the parameter's value: a gesture that ends elsewhere, for example a
	// reset to the value a previous gesture reported, must report it.
	lastReportedValue = val;
	invalid ();
}

} // namespace bw3
