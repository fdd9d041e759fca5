/*
 * Holds a control's value, range, tag and listener. It brackets user edits so that the frame's
 * editor and the listener see one begin and one end per gesture, even when calls nest. Tag changes
 * are announced to the listener before and after.
 */
#include "vstgui/lib/controls/ccontrol.h"

#include "vstgui/lib/cframe.h"

#include <algorithm>

namespace VSTGUI {

CControl::CControl (const CRect& rect, IControlListener* l, int32_t t, CBitmap* bitmap)
: CView (rect)
, listener (l)
, tag (t)
{
	if (bitmap)
		setBackground (bitmap);
}

CControl::CControl (const CControl& c)
: CView (c)
, listener (c.listener)
, tag (c.tag)
, value (c.value)
, oldValue (c.oldValue)
, defaultValue (c.defaultValue)
, vmin (c.vmin)
, vmax (c.vmax)
{}

// Clamping with min and max keeps this working when vmin is greater than vmax.
void CControl::setValue (float val) { value = std::clamp (val, std::min (vmin, vmax), std::max (vmin, vmax)); }

void CControl::setValueNormalized (float val)
{
	if (getRange () == 0.f)
	{
		setValue (vmin);
		return;
	}
	// Example: a range of 0 to 10 and an input of 0.3 gives 3. A zero range always sets vmin.
	setValue (vmin + getRange () * std::clamp (val, 0.f, 1.f));
}

float CControl::getValueNormalized () const
{
	if (getRange () == 0.f)
		return 0.f;
	return (value - vmin) / getRange ();
}

void CControl::bounceValue () { value = std::clamp (value, std::min (vmin, vmax), std::max (vmin, vmax)); }

bool CControl::checkDefaultValue (CButtonState button)
{
	// A left click with exactly the control modifier resets the value to the default as one
	// complete edit.
	if (!button.isLeftButton () || button.getModifierState () != kControl)
		return false;
	beginEdit ();
	setValue (getDefaultValue ());
	valueChanged ();
	endEdit ();
	return true;
}

void CControl::setTag (int32_t val)
{
	if (listener)
		listener->controlTagWillChange (this);
	tag = val;
	if (listener)
		listener->controlTagDidChange (this);
}

void CControl::beginEdit ()
{
	// Only the outermost begin reaches the editor and the listener. Extra endEdit calls while the
	// count is zero are ignored.
	if (editing++ > 0)
		return;
	if (auto* frame = getFrame ())
		if (auto* editor = frame->getEditor ())
			editor->beginEdit (tag);
	if (listener)
		listener->controlBeginEdit (this);
}

void CControl::endEdit ()
{
	if (editing == 0 || --editing > 0)
		return;
	if (listener)
		listener->controlEndEdit (this);
	if (auto* frame = getFrame ())
		if (auto* editor = frame->getEditor ())
			editor->endEdit (tag);
}

void CControl::valueChanged ()
{
	if (listener)
		listener->valueChanged (this);
}

} // namespace VSTGUI
