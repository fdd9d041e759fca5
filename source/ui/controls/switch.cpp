/*
 * Turns pointer position into one of nbStep positions and back. Clicks and left drags map the
 * pointer through stepUnder. reportStep turns the position into a value from 0 to 1 and notifies
 * the listener only when the position differs from the last report. setValue goes the other way
 * without notifying, and draw shows the bitmap frame for the current position.
 */
#include "ui/controls/switch.h"

#include "vstgui/lib/cdrawcontext.h"

#include <algorithm>

using namespace VSTGUI;

namespace bw3 {

Switch::Switch (const CRect& size, IControlListener* controlListener, int32_t controlTag)
: CControl (size, controlListener, controlTag, nullptr)
{}

void Switch::setPix (CBitmap* bitmap)
{
	if (bitmap)
		pix = bitmap;
}

void Switch::setNbStep (int32_t steps)
{
	// A count below 1 or equal to the current count is ignored. The current position is clamped
	// into the new range.
	if (steps < 1 || steps == nbStep)
		return;
	nbStep = steps;
	currentStep = clampStep (currentStep);
}

int32_t Switch::clampStep (int32_t step) const { return std::clamp (step, 0, nbStep - 1); }

int32_t Switch::stepUnder (const CPoint& where) const
{
	const CRect& rect = getViewSize ();
	switch (orientation)
	{
		case kHorizontal:
			// The slice is width / nbStep. For a width of 90 and 3 positions, x 0 … 29 gives 0, x
			// 30 … 59 gives 1 and x 60 … 89 gives 2. Points outside the view clamp to the end
			// positions.
			return clampStep (
			    static_cast<int32_t> (static_cast<int32_t> (where.x - rect.left) / (rect.getWidth () / nbStep)));
		case kVertical:
			return clampStep (
			    static_cast<int32_t> (static_cast<int32_t> (where.y - rect.top) / (rect.getHeight () / nbStep)));
	}
	// Reached only for an orientation value outside the enum.
	return currentStep;
}

void Switch::reportStep ()
{
	if (currentStep != lastReportedStep)
	{
		// A one-position switch has nothing to divide by; it always reports 0.
		value = nbStep > 1 ? static_cast<float> (currentStep) / static_cast<float> (nbStep - 1) : 0.f;
		if (listener)
			listener->valueChanged (this);
		invalid ();
	}
	lastReportedStep = currentStep;
}

void Switch::draw (CDrawContext* context)
{
	if (pix)
	{
		// For a 150-high bitmap with 3 positions, frames are 50 high, and position 2 draws from
		// offset 100.
		const double frameHeight = pix->getHeight () / nbStep;
		context->drawBitmap (pix, getViewSize (), CPoint (0, static_cast<int32_t> (currentStep * frameHeight)), 1.f);
	}
	setDirty (false);
}

CMouseEventResult Switch::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	if (!buttons.isLeftButton ())
		return kMouseEventHandled;
	// Only a left press opens a gesture; onMouseUp or onMouseCancel closes it.
	beginEdit ();
	currentStep = stepUnder (where);
	reportStep ();
	return kMouseEventHandled;
}

CMouseEventResult Switch::onMouseMoved (CPoint& where, const CButtonState& buttons)
{
	if (buttons.isLeftButton ())
	{
		currentStep = stepUnder (where);
		reportStep ();
	}
	return kMouseEventHandled;
}

CMouseEventResult Switch::onMouseUp (CPoint&, const CButtonState&)
{
	// Only a left press opened a gesture.
	if (isEditing ())
		endEdit ();
	return kMouseEventHandled;
}

CMouseEventResult Switch::onMouseCancel ()
{
	if (isEditing ())
		endEdit ();
	return kMouseEventHandled;
}

void Switch::setValue (float val)
{
	// The value is scaled by nbStep - 1 and truncated. With 3 positions, 0.5 gives 1 and 0.99 also
	// gives 1.
	const int32_t step = clampStep (static_cast<int32_t> (static_cast<float> (nbStep - 1) * val));
	if (step == currentStep)
		return;
	currentStep = step;
	invalid ();
}

} // namespace bw3
