/*
 * Shows one of up to three bitmaps for a tab. The normal bitmap means unselected. The selected
 * look prefers the active bitmap over the pressed one, while a click in progress prefers the
 * pressed one. onMouseDown selects the tab, reports it through valueChanged and shows the click
 * look. onMouseUp switches to the selected look and closes the gesture.
 */
#include "ui/controls/tabbutton.h"

#include "vstgui/lib/cdrawcontext.h"

using namespace VSTGUI;

namespace bw3 {

TabButton::TabButton (const CRect& rect, IControlListener* controlListener, int32_t controlTag)
: CControl (rect, controlListener, controlTag, nullptr)
{}

void TabButton::setNormalPix (CBitmap* bitmap)
{
	normalPix = bitmap;
	currentPix = bitmap;
}

void TabButton::setPressedPix (CBitmap* bitmap) { pressedPix = bitmap; }

void TabButton::setActivePix (CBitmap* bitmap) { activePix = bitmap; }

// Falls back to the pressed bitmap when no active bitmap is set; clickedPix makes the reverse
// choice.
CBitmap* TabButton::selectedPix () const { return activePix ? activePix.get () : pressedPix.get (); }

CBitmap* TabButton::clickedPix () const { return pressedPix ? pressedPix.get () : activePix.get (); }

void TabButton::setValue (float val)
{
	value = val;
	// Any value of 0.5 or more counts as selected.
	currentPix = val < 0.5f ? normalPix.get () : selectedPix ();
	invalid ();
}

void TabButton::draw (CDrawContext* context)
{
	if (currentPix)
		context->drawBitmap (currentPix, getViewSize (), CPoint (0, 0), 1.f);
	setDirty (false);
}

CMouseEventResult TabButton::onMouseDown (CPoint&, const CButtonState& buttons)
{
	// The whole button state is compared, so a left click with a modifier also lands here and only
	// redraws.
	if (buttons.getButtonState () != kLButton)
	{
		invalid ();
		return kMouseEventHandled;
	}
	// A click on the selected tab is not handled and reports nothing.
	if (value == 1.f)
		return kMouseEventNotHandled;
	beginEdit ();
	currentPix = clickedPix ();
	value = 1.f;
	// The listener, normally a TabContainer, learns of the selection here.
	valueChanged ();
	invalid ();
	return kMouseEventHandled;
}

CMouseEventResult TabButton::onMouseUp (CPoint&, const CButtonState&)
{
	if (value == 1.f)
		currentPix = selectedPix ();
	else if (value == 0.f)
		currentPix = normalPix;
	// Only a left click on an unselected tab opened a gesture.
	if (isEditing ())
		endEdit ();
	invalid ();
	return kMouseEventHandled;
}

CMouseEventResult TabButton::onMouseEntered (CPoint&, const CButtonState&) { return kMouseEventHandled; }

CMouseEventResult TabButton::onMouseExited (CPoint&, const CButtonState&) { return kMouseEventHandled; }

} // namespace bw3
