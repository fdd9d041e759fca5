/*
 * Bitmap button whose mouse handlers turn clicks into values reported through valueChanged,
 * wrapped in begin and end edit gestures. onMouseDown opens the gesture and runs press, latch or
 * resetToDefault, and onMouseUp usually closes it. After a latching press, the gesture stays open
 * until the next click releases the latch. setValue, for changes from outside, only updates the
 * picture and never reports.
 */
#include "ui/controls/button.h"

#include "ui/controls/urlopener.h"

#include "vstgui/lib/cdrawcontext.h"

using namespace VSTGUI;

namespace bw3 {

Button::Button (const CRect& rect, IControlListener* controlListener, int32_t controlTag)
: CControl (rect, controlListener, controlTag, nullptr)
{}

void Button::setNormalPix (CBitmap* bitmap)
{
	// A null bitmap is ignored and the previous normal bitmap is kept.
	if (!bitmap)
		return;
	normalPix = bitmap;
	currentPix = bitmap;
}

void Button::setHoverPix (CBitmap* bitmap) { hoverPix = bitmap; }

void Button::setPressedPix (CBitmap* bitmap) { pressedPix = bitmap; }

void Button::setActivePix (CBitmap* bitmap) { activePix = bitmap; }

void Button::setButtonMode (ButtonMode mode)
{
	buttonMode = mode;
	if (mode == kPush)
	{
		rightClickActive = true;
		toggle = false;
	}
	else if (mode == kToggle)
	{
		rightClickActive = false;
		toggle = true;
	}
}

void Button::openURL () const { UrlOpener::open (url.getString ()); }

// An unchanged value neither changes the picture nor redraws.
void Button::setValue (float val)
{
	if (val == value)
		return;
	value = val;
	if (toggle)
	{
		on = val != 0.f;
		show (on ? onPix () : normalPix.get ());
	}
	else
	{
		// On a push button, values from 0.5 up show the pressed bitmap.
		show (val < 0.5f ? normalPix.get () : pressedPix.get ());
	}
	invalid ();
}

void Button::draw (CDrawContext* context)
{
	if (currentPix)
		context->drawBitmap (currentPix, getViewSize (), CPoint (0, 0), 1.f);
	setDirty (false);
}

CMouseEventResult Button::onMouseDown (CPoint&, const CButtonState& buttons)
{
	const int32_t pressedButtons = buttons.getButtonState ();
	const int32_t modifiers = buttons.getModifierState ();
	// Button states are compared exactly, so left and right pressed together match neither.
	const bool rightAlone = pressedButtons == kRButton;
	const bool leftAlone = pressedButtons == kLButton;

	if (rightAlone && !rightClickActive)
		return kMouseEventNotHandled;
	// A push button latched by Shift-click is released here too, even when it does not accept
	// right-clicks; otherwise nothing could ever release it.
	if (latched && (rightClickActive || !toggle))
	{
		// This click only releases the latch; its release then ends the latch's gesture.
		releaseLatch ();
		return kMouseEventHandled;
	}

	// A Shift-left click is both a plain press and a latch press, so press runs and then latch
	// reports 1.
	const bool plainPress = leftAlone && modifiers != kControl;
	const bool latchPress = rightAlone || (leftAlone && modifiers == kShift);
	const bool resetPress = leftAlone && modifiers == kControl;
	// Other button combinations would leave a toggle's look out of step with its value.
	if (!plainPress && !latchPress && !resetPress)
		return kMouseEventNotHandled;

	// The host sees every value of this click inside one gesture.
	openGesture ();
	if (plainPress)
		press ();
	if (latchPress)
		latch ();
	if (resetPress)
		resetToDefault ();
	invalid ();
	return kMouseEventHandled;
}

CMouseEventResult Button::onMouseUp (CPoint&, const CButtonState&)
{
	const bool opensUrl = !url.empty ();
	if (opensUrl)
		openURL ();
	// The release of a latching press keeps the button down and its gesture open.
	if (latched)
		return kMouseEventNotHandled;

	if (toggle)
	{
		on = !on;
		// After releaseLatch has set on to false and reported 0, this flip would turn the toggle
		// on again; the zero value keeps it off.
		if (on && value == 0.f)
			on = false;
		show (on ? onPix () : normalPix.get ());
	}
	else
	{
		show (normalPix);
		report (0.f);
		on = false;
	}
	closeGesture ();
	invalid ();
	// A URL button reports its release as not handled.
	return opensUrl ? kMouseEventNotHandled : kMouseEventHandled;
}

CMouseEventResult Button::onMouseEntered (CPoint&, const CButtonState&)
{
	// A button that is on keeps its on picture while hovered.
	if (hoverPix && !on)
	{
		show (hoverPix);
		invalid ();
	}
	return kMouseEventHandled;
}

CMouseEventResult Button::onMouseExited (CPoint&, const CButtonState&)
{
	// Restores only if the hover bitmap is still shown, so a pressed picture survives leaving the
	// button.
	if (hoverPix && currentPix == hoverPix.get ())
	{
		show (on ? onPix () : normalPix.get ());
		invalid ();
	}
	return kMouseEventHandled;
}

// Without an active bitmap, the pressed one shows the on state.
CBitmap* Button::onPix () const { return activePix ? activePix.get () : pressedPix.get (); }

void Button::show (CBitmap* bitmap) { currentPix = bitmap; }

void Button::report (float newValue)
{
	// Set before valueChanged, so listeners read the new value.
	value = newValue;
	valueChanged ();
}

void Button::releaseLatch ()
{
	// Usually a no-op, because the latch's gesture is still open.
	openGesture ();
	latched = false;
	on = false;
	show (normalPix);
	report (0.f);
	invalid ();
}

void Button::press ()
{
	show (pressedPix);
	if (toggle)
	{
		// The new state is reported on press; the look follows on release.
		report (on ? 0.f : 1.f);
		latched = false;
	}
	else
	{
		report (1.f);
	}
}

void Button::latch ()
{
	show (pressedPix);
	report (1.f);
	latched = true;
	on = true;
}

void Button::resetToDefault ()
{
	show (pressedPix);
	report (getDefaultValue ());
}

void Button::openGesture ()
{
	// Guarded so that a click inside an open gesture does not begin a second one.
	if (!isEditing ())
		beginEdit ();
}

void Button::closeGesture ()
{
	if (isEditing ())
		endEdit ();
}

} // namespace bw3
