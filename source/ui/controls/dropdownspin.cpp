/*
 * Implements a selector that shows the current entry's text and changes it two ways: a click left
 * of the spin column opens a popup menu of all entries, while clicks in the spin column and
 * vertical wheel events step the index by one. Each user change runs the same sequence: value from
 * valueOf, then show to set selectedIndex and the text, then valueChanged wrapped in begin/end
 * edit; setValue runs only the first two steps. The popup answers later through a callback that
 * holds a shared reference to the control and forwards to menuCallbackFunction, which each
 * instance, copies included, binds to itself.
 */
#include "ui/controls/dropdownspin.h"

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/cfont.h"
#include "vstgui/lib/cframe.h"

#include <algorithm>
#include <cmath>

using namespace VSTGUI;

namespace bw3 {

namespace {
constexpr CCoord kFontSize = 14.17;
constexpr CCoord kMenuGap = 5.;

// One font object for every instance, created on first use and kept until the program ends.
CFontDesc& sharedFont ()
{
	static const SharedPointer<CFontDesc> font = makeOwned<CFontDesc> ("Tahoma", kFontSize, kNormalFace);
	return *font;
}
} // namespace

DropdownSpin::DropdownSpin (const CRect& rect, IControlListener* controlListener, int32_t controlTag)
: CControl (rect, controlListener, controlTag, nullptr)
, menuCallbackFunction ([this] (COptionMenu* menu) { menuCallback (menu); })
{}

DropdownSpin::DropdownSpin (const DropdownSpin& other)
: CControl (other)
, menuCallbackFunction ([this] (COptionMenu* menu) { menuCallback (menu); }) // the copy's own, not other's
, popupLook (other.popupLook)
, items (other.items)
, itemCount (other.itemCount)
, currentText (other.currentText)
, selectedIndex (other.selectedIndex)
{}

void DropdownSpin::addItem (const std::string& item)
{
	items.push_back (item);
	itemCount = static_cast<int32_t> (items.size ());
}

float DropdownSpin::valueOf (int32_t index) const
{
	// Index 2 of 5 entries gives 0.5; with fewer than two entries the value is always 0.
	return itemCount > 1 ? static_cast<float> (index) / static_cast<float> (itemCount - 1) : 0.f;
}

void DropdownSpin::show (int32_t index)
{
	// index must be a valid entry because items is indexed without a check, so every caller
	// validates it first.
	selectedIndex = index;
	currentText = items[static_cast<size_t> (index)];
	invalid ();
}

void DropdownSpin::setValue (float val)
{
	// The inverse of valueOf, truncating: with 5 entries val 0.5 gives index 2, val 0.74 gives
	// 2.96 and still index 2, and val -0.1 gives -0.4, which truncates to 0.
	const float scaled = static_cast<float> (itemCount - 1) * val;
	// Also rejects NaN and values too large to convert.
	if (!(scaled > -1.f && scaled < static_cast<float> (itemCount)))
		return;
	const auto index = static_cast<int32_t> (scaled);
	if (index >= itemCount) // no entries at all
		return;
	value = val;
	show (index);
}

void DropdownSpin::menuCallback (COptionMenu* menu)
{
	if (!menu)
		return;
	const CMenuItem* item = menu->getCurrent ();
	// Entries were added in items order, so the menu index is the entry index; a missing current
	// item or an index outside the entries is ignored.
	const int32_t index = menu->getCurrentIndex (false);
	if (!item || index < 0 || index >= itemCount)
		return;
	value = valueOf (index);
	show (index);
	beginEdit ();
	valueChanged ();
	endEdit ();
}

CMouseEventResult DropdownSpin::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	// Gestures only around a change: opening the menu or a click that changes nothing is none.
	if (buttons.getButtonState () != kLButton)
		return kMouseEventHandled;

	// Only a press of the left button alone gets here, and presses above or below the view are
	// ignored; the spin column is the rightmost kSpinColumnWidth pixels.
	const CRect& view = getViewSize ();
	const CCoord x0 = std::trunc (view.left);
	const CCoord y0 = std::trunc (view.top);
	const CCoord spinLeft = x0 + view.getWidth () - kSpinColumnWidth;
	if (where.y < y0 || where.y >= y0 + view.getHeight ())
		return kMouseEventHandled;
	if (where.x >= x0 && where.x < spinLeft)
		popupMenu ();
	else if (where.x >= spinLeft && where.x < x0 + view.getWidth ())
		step (std::trunc (where.y) <= y0 + view.getHeight () / 2. ? -1 : 1);
	return kMouseEventHandled;
}

bool DropdownSpin::onWheel (const CPoint&, const CMouseWheelAxis& axis, const float& distance, const CButtonState&)
{
	if (axis != kMouseWheelAxisY)
		return false;
	// A positive distance steps to the previous entry, as the top spin arrow does; a zero distance
	// is consumed without a change.
	if (distance != 0.f)
		step (distance > 0.f ? -1 : 1);
	return true;
}

void DropdownSpin::step (int32_t delta)
{
	// Stepping the index rather than the value keeps every entry reachable whatever the count.
	if (itemCount < 2)
		return;
	// Clamped at both ends, so stepping past the first or last entry reports nothing.
	const int32_t next = std::clamp (selectedIndex + delta, 0, itemCount - 1);
	if (next == selectedIndex)
		return;
	value = valueOf (next);
	show (next);
	beginEdit ();
	valueChanged ();
	endEdit ();
}

void DropdownSpin::popupMenu ()
{
	CFrame* frame = getFrame ();
	if (!frame || items.empty ())
		return;
	// A new menu is built for every popup from the current items, so entries added later appear
	// the next time it opens.
	const auto menu = makeOwned<COptionMenu> (CRect (), nullptr, 0, nullptr, nullptr, 0);
	for (const auto& item : items)
		menu->addEntry (item, -1, 0);
	// The menu opens with the selected entry marked.
	menu->setCurrent (selectedIndex, true);
	menu->setPopupLook (popupLook);
	menu->setPopupAnchor (*this);
	// The list height is the row height times the entry count, for example 18 × 10 = 180, and
	// decides whether the list fits below.
	const CPoint location =
	    popupLocation (menu->getPopupAnchor (), popupLook.rowHeight * static_cast<CCoord> (items.size ()));
	// The popup keeps this control alive until it closes.
	menu->popup (frame, location,
	             [self = shared (this)] (COptionMenu* picked) { self->menuCallbackFunction (picked); });
}

CPoint DropdownSpin::popupLocation (const CRect& inFrame, CCoord listHeight) const
{
	const CCoord left = std::trunc (inFrame.left);
	const CCoord below = inFrame.bottom + kMenuGap;
	const CFrame* frame = getFrame ();
	const CCoord above = inFrame.top - kMenuGap - listHeight;
	// Example: frame bottom 400, anchor from 280 to 300, list 180: below starts at 305 and would
	// end at 485, past the frame, while above starts at 95, so the list opens above; when neither
	// position fits it stays below.
	if (frame && below + listHeight > frame->getLocalRect ().bottom && above >= 0.)
		return {left, above};
	return {left, below};
}

void DropdownSpin::draw (CDrawContext* context)
{
	const CRect& view = getViewSize ();
	context->setDrawMode (kAntiAliasing);
	// The background bitmap, if set, is stretched over the whole view.
	if (CBitmap* background = getDrawBackground ())
		context->drawBitmap (background, view, CPoint (0, 0), 1.f);

	const CCoord x0 = std::trunc (view.left);
	const CCoord y0 = std::trunc (view.top);
	CFontDesc& font = sharedFont ();
	font.setSize (kFontSize);
	context->setFont (&font);
	context->setFontColor (kBlackCColor);
	// The text runs from 4 pixels in up to the spin column, in a band 21 pixels tall that starts
	// one pixel above the view top.
	context->drawString (currentText.get (),
	                     CRect (x0 + 4., y0 - 1., x0 + view.getWidth () - kSpinColumnWidth, y0 + 20.), kLeftText, true);
	drawTriangles (context, view);
	setDirty (false);
}

void DropdownSpin::drawTriangles (CDrawContext* context, const CRect& view) const
{
	const CCoord x0 = std::trunc (view.left);
	const CCoord y0 = std::trunc (view.top);
	const CCoord width = view.getWidth ();
	const CCoord height = view.getHeight ();
	context->setFillColor (kWhiteCColor);

	// A downward triangle 6 pixels deep, centred vertically and 16 pixels in from the right, which
	// puts it left of the spin column.
	const CCoord ax = x0 + width - 16.;
	const CCoord ay = y0 + height / 2.;
	context->drawPolygon ({{ax - 3., ay}, {ax, ay + 6.}, {ax + 3., ay}}, kDrawFilled);

	const CCoord cx = x0 + width - 5.;
	const CCoord bottom = y0 + height;
	// Both spin arrows sit 5 pixels from the right edge: an up triangle with its tip 17 pixels
	// above the bottom and a down triangle with its tip 3 pixels above it.
	context->drawPolygon ({{cx - 2., bottom - 12.}, {cx, bottom - 17.}, {cx + 2., bottom - 12.}}, kDrawFilled);
	context->drawPolygon ({{cx - 2., bottom - 8.}, {cx, bottom - 3.}, {cx + 2., bottom - 8.}}, kDrawFilled);
}

} // namespace bw3
