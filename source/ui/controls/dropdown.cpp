/*
 * Implements a self-drawn list selector whose view grows downward while open: unfold enlarges the
 * view and its mouse area by one row per entry, and the next mouse-down passes the click's offset
 * to fold, which shrinks the view back and selects the row hit. Rows count from the view top, row
 * 0 being the box with the selection and rows 1..n the entries; rowAt, fold, hoverRow and drawRows
 * all use that numbering. Clicks and wheel steps go through select, which stores index / (n - 1)
 * and reports it inside a begin/end edit gesture, while setValue only moves the shown selection.
 * draw fills the whole current view, so the open list covers whatever lies below it.
 */
#include "ui/controls/dropdown.h"

#include "vstgui/lib/cdrawcontext.h"

#include <algorithm>
#include <cmath>

using namespace VSTGUI;

namespace bw3 {

namespace {
constexpr uint8_t kClosedAlpha = 255;
constexpr CCoord kTextIndent = 4.;
} // namespace

// itemHeight starts as the view height, which is the height of the closed box and of every list
// row.
DropDown::DropDown (const CRect& rect, IControlListener* controlListener, int32_t controlTag)
: CControl (rect, controlListener, controlTag, nullptr)
, itemHeight (static_cast<int32_t> (rect.getHeight ()))
{}

const std::string& DropDown::getTooltipText () const
{
	// A static empty string keeps the returned reference valid after the call while the list is
	// open.
	static const std::string none;
	return open ? none : CControl::getTooltipText ();
}

void DropDown::addItem (const std::string& item)
{
	items.push_back (item);
	// itemCount mirrors items.size(), and every range check and draw loop uses it instead of the
	// vector.
	itemCount = static_cast<int32_t> (items.size ());
}

void DropDown::setFont (CFontRef newFont)
{
	if (!newFont)
		return;
	font = newFont;
	setDirty (true);
}

void DropDown::setBackgroundColor (const CColor& color)
{
	backgroundColor = color;
	setDirty (true);
}

void DropDown::setFrameColor (const CColor& color)
{
	frameColor = color;
	setDirty (true);
}

void DropDown::setTextColor (const CColor& color)
{
	textColor = color;
	setDirty (true);
}

void DropDown::setValue (float val)
{
	if (itemCount == 0)
		return;
	// Scales by the count, not by count minus one: with 4 items, val 2/3 gives 2.67 and index 2,
	// and val 1 gives 4, clamped to the last index 3.
	float scaled = static_cast<float> (itemCount) * val;
	if (!(scaled >= 0.f)) // also catches NaN
		scaled = 0.f;
	selectedIndex = static_cast<int32_t> (std::min (scaled, static_cast<float> (itemCount - 1)));
	setDirty (true);
}

void DropDown::unfold ()
{
	// Read before growing, while the view is still one row tall, because onMouseDown calls unfold
	// only when closed.
	itemHeight = static_cast<int32_t> (getHeight ());
	CRect enlarged (getViewSize ());
	// Example: a 20-pixel box with 5 entries grows by 100 pixels to 120, and the mouseable area
	// grows with it so clicks on the rows reach this control.
	enlarged.bottom += itemCount * getHeight ();
	setViewSize (enlarged, true);
	setMouseableArea (enlarged);
	open = true;
	invalid ();
}

void DropDown::fold (int32_t y)
{
	// Invalidating before shrinking marks the whole unfolded area for redraw so the views under
	// the list are repainted; the second invalid covers the closed box.
	invalid ();
	CRect box (getViewSize ());
	box.bottom = box.top + itemHeight;
	setViewSize (box, true);
	setMouseableArea (box);
	// y is relative to the view top: with 20-pixel rows, y 45 gives row 2 and selects entry 1,
	// while row 0 (the box) and rows past the last entry close without a change.
	const int32_t row = itemHeight > 0 ? y / itemHeight : 0;
	if (row >= 1 && row <= itemCount)
		select (row - 1);
	open = false;
	hoverRow = 0;
	lastHoverRow = 0;
	invalid ();
}

void DropDown::select (int32_t index)
{
	selectedIndex = index;
	// Index 2 of 5 entries gives 0.5; a single entry always reports 0.
	value = itemCount > 1 ? static_cast<float> (index) / static_cast<float> (itemCount - 1) : 0.f;
	// The host sees the change inside a gesture of its own.
	beginEdit ();
	valueChanged ();
	endEdit ();
}

int32_t DropDown::rowAt (const CPoint& where) const
{
	if (itemHeight <= 0)
		return 0;
	// Rows advance in itemHeight steps from the view top, the same numbering drawRows compares
	// against hoverRow.
	return static_cast<int32_t> (where.y - getViewSize ().top) / itemHeight;
}

CMouseEventResult DropDown::onMouseDown (CPoint& where, const CButtonState&)
{
	if (open)
		fold (static_cast<int32_t> (where.y - getViewSize ().top));
	else
		unfold ();
	return kMouseEventHandled;
}

CMouseEventResult DropDown::onMouseMoved (CPoint& where, const CButtonState&)
{
	if (open)
		setHoverRow (rowAt (where));
	return kMouseEventHandled;
}

CMouseEventResult DropDown::onMouseExited (CPoint&, const CButtonState&)
{
	// No row stays highlighted once the pointer has left the list.
	if (open)
		setHoverRow (0);
	return kMouseEventHandled;
}

void DropDown::setHoverRow (int32_t row)
{
	hoverRow = row;
	// Only a change of row triggers a redraw, so moves within one row repaint nothing.
	if (hoverRow != lastHoverRow)
		invalid ();
	lastHoverRow = hoverRow;
}

bool DropDown::onWheel (const CPoint&, const CMouseWheelAxis& axis, const float& distance, const CButtonState&)
{
	// Other axes stay unhandled so that a parent view can take them.
	if (axis != kMouseWheelAxisY)
		return false;
	if (open || itemCount == 0 || distance == 0.f)
		return true;
	// A positive distance moves to the previous entry; at either end the clamp leaves the index
	// unchanged and nothing is reported.
	const int32_t next = std::clamp (selectedIndex + (distance > 0.f ? -1 : 1), 0, itemCount - 1);
	if (next != selectedIndex)
	{
		select (next);
		invalid ();
	}
	return true;
}

const char* DropDown::selectedText () const
{
	// With no items, index 0 is out of range and the placeholder is shown.
	if (selectedIndex < 0 || selectedIndex >= itemCount)
		return "empty";
	return items[static_cast<size_t> (selectedIndex)].c_str ();
}

void DropDown::draw (CDrawContext* context)
{
	const CRect& view = getViewSize ();
	const CCoord x0 = std::trunc (view.left);
	const CCoord y0 = std::trunc (view.top);
	const CRect box (x0, y0, x0 + view.getWidth (), y0 + itemHeight);

	CColor background (backgroundColor);
	// Open, the fill over the whole unfolded view is partly transparent; closed, it is opaque.
	background.alpha = open ? kOpenAlpha : kClosedAlpha;
	context->setDrawMode (kAliasing);
	context->setLineWidth (1.);
	context->setFillColor (background);
	context->drawRect (view, kDrawFilled);

	context->setFont (font);
	context->setFrameColor (frameColor);
	context->drawRect (box, kDrawStroked);
	drawText (context, selectedText (), box);

	if (open)
	{
		drawRows (context, box);
		drawArrow (context, box.getBottomRight ());
	}
	else
	{
		drawArrow (context, view.getBottomRight ());
	}
	setDirty (false);
}

void DropDown::drawText (CDrawContext* context, const char* text, const CRect& row) const
{
	CRect textRect (row);
	textRect.offset (kTextIndent, 0.);
	context->setFontColor (textColor);
	context->drawString (text, textRect, kLeftText, true);
}

void DropDown::drawRows (CDrawContext* context, const CRect& box) const
{
	for (int32_t i = 0; i < itemCount; ++i)
	{
		const int32_t row = i + 1;
		// The last entry gets no extra pixel so it ends at the view bottom: with 20-pixel rows and
		// the box at top 0, entry 0 spans 20..41 and the last of n spans 20n..20n + 20.
		const bool last = i == itemCount - 1;
		// Rows overlap by one pixel so that neighbours share their outline.
		const CRect rowRect (box.left, box.top + row * itemHeight, box.right,
		                     box.top + (row + 1) * itemHeight + (last ? 0 : 1));
		context->setFillColor (row == hoverRow ? kHoverRowColor : kRowColor);
		context->drawRect (rowRect, kDrawFilled);
		context->setFrameColor (kRowFrameColor);
		context->drawRect (rowRect, kDrawStroked);
		drawText (context, items[static_cast<size_t> (i)].c_str (), rowRect);
	}
}

void DropDown::drawArrow (CDrawContext* context, const CPoint& bottomRight) const
{
	if (!arrowPix)
		return;
	const CPoint size = arrowPix->getSize ();
	// The bitmap's bottom-right corner is placed on the given point.
	const CRect destination (bottomRight.x - size.x, bottomRight.y - size.y, bottomRight.x, bottomRight.y);
	context->drawBitmap (arrowPix, destination, CPoint (0, 0), 1.f);
}

} // namespace bw3
