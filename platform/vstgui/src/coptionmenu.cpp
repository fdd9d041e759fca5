/*
 * Keeps an owned list of menu entries and a current index that doubles as the control's value, and
 * shows the entries as a popup list drawn by the nested Overlay view. popup() takes a reference on
 * the menu and adds an Overlay that spans the whole frame and takes keyboard focus. The Overlay
 * tracks a highlighted row and, on a pick, a cancel or its own removal, calls end(). end() drops
 * that reference and hands the result to finishPopup(), which sets the current entry inside a
 * beginEdit/endEdit pair before calling the caller's callback. popupOpen blocks a second popup
 * until then.
 */
#include "vstgui/lib/controls/coptionmenu.h"

#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/cframe.h"

#include <algorithm>
#include <cmath>

namespace VSTGUI {

CMenuItem::CMenuItem (const UTF8String& itemTitle, int32_t itemTag, int32_t itemFlags)
: title (itemTitle)
, tag (itemTag)
, flags (itemFlags)
{}

// The open list: covers the whole frame so that a click anywhere ends the popup.
class COptionMenu::Overlay : public CView
{
public:
	// kPadding insets the text and the separator line on each side of a row; kMarkWidth is the
	// column reserved for the check mark when the current entry is marked.
	static constexpr CCoord kPadding = 6.;
	static constexpr CCoord kMarkWidth = 14.;

	// The overlay's own rect is the frame's local rect, so it sees clicks anywhere in the frame,
	// but only listRect is painted. `look` is a copy, so changing the menu's popup look while the
	// list is open has no effect on it.
	Overlay (COptionMenu* owner, CFrame* frame, const CPoint& location, PopupCallback callback)
	: CView (frame->getLocalRect ())
	, menu (owner)
	, look (owner->getPopupLook ())
	, onPicked (std::move (callback))
	// A list that marks the current entry also starts the keys there.
	, hoverIndex (look.markCurrent ? owner->getCurrentIndex (true) : -1)
	{
		setTransparency (true);
		// The height is one row per entry, separators and titles included; e.g. 5 entries at
		// rowHeight 20 give 100.
		listRect = CRect (location, CPoint (listWidth (), look.rowHeight * menu->getNbEntries ()));
		const CRect bounds = frame->getLocalRect ();
		// Keep the list inside the frame.
		if (listRect.bottom > bounds.bottom)
			listRect.offset (0., std::max (bounds.top, bounds.bottom - listRect.getHeight ()) - listRect.top);
		// The max keeps the list's top and left edges inside the frame even when the list is
		// larger than the frame, which then overflows at the bottom or right; e.g. frame bottom
		// 300 and a list at top 250 with height 100 moves up to top 200.
		if (listRect.right > bounds.right)
			listRect.offset (std::max (bounds.left, bounds.right - listRect.getWidth ()) - listRect.left, 0.);
	}

	bool attached (CView* parent) override
	{
		// The base attach runs first so that getFrame() can reach the frame through the new parent
		// link; taking focus is what routes onKeyDown here.
		const bool result = CView::attached (parent);
		if (CFrame* frame = getFrame ())
			frame->setFocusView (this);
		return result;
	}

	void draw (CDrawContext* context) override
	{
		// Aliased 1-pixel drawing keeps the row rectangles on whole pixels, and the outer border
		// is stroked last so the row fills do not cover it.
		context->setDrawMode (kAliasing);
		context->setLineWidth (1.);
		context->setFillColor (look.listColor);
		context->drawRect (listRect, kDrawFilled);
		context->setFont (look.font);
		for (int32_t i = 0; i < menu->getNbEntries (); ++i)
			drawRow (context, i);
		context->setFrameColor (look.borderColor);
		context->drawRect (listRect, kDrawStroked);
		setDirty (false);
	}

	CMouseEventResult onMouseDown (CPoint& where, const CButtonState&) override
	{
		const int32_t index = indexAt (where);
		if (index >= 0)
		{
			if (isPickable (index))
				finish (index);
			return kMouseDownEventHandledButDontNeedMovedOrUpEvents; // separators and titles do nothing
		}
		// The overlay is transparent, so returning kMouseEventNotHandled lets the containing view
		// pass the press to the views beneath it, which it walks from a snapshot taken before
		// finish() removed the overlay.
		finish (-1);
		// The click goes on to the view under it, except on the control that opened the list.
		return anchor ().pointInside (where) ? kMouseDownEventHandledButDontNeedMovedOrUpEvents : kMouseEventNotHandled;
	}

	CMouseEventResult onMouseMoved (CPoint& where, const CButtonState&) override
	{
		// indexAt is -1 only off the list, so leaving the list clears the highlight and moving
		// over it highlights the row under the pointer, pickable or not; drawRow shows the hover
		// colours only on pickable rows.
		const int32_t index = indexAt (where);
		if (index >= 0 || !listRect.pointInside (where))
			setHover (index);
		return kMouseEventHandled;
	}

	// Swallowing every wheel event stops the views under the list from scrolling while it is open.
	bool onWheel (const CPoint&, const CMouseWheelAxis&, const float&, const CButtonState&) override
	{
		return true; // the list is modal
	}

	int32_t onKeyDown (VstKeyCode& keyCode) override
	{
		// Escape cancels, the arrow keys move the highlight through nextPickable, and Return or
		// Enter picks the highlighted entry only when it is pickable; returning -1 leaves every
		// other key unhandled.
		switch (keyCode.virt)
		{
			case VKEY_ESCAPE: finish (-1); return 1;
			case VKEY_UP: setHover (nextPickable (-1)); return 1;
			case VKEY_DOWN: setHover (nextPickable (1)); return 1;
			case VKEY_RETURN:
			case VKEY_ENTER:
				if (hoverIndex >= 0 && isPickable (hoverIndex))
					finish (hoverIndex);
				return 1;
			default: return -1;
		}
	}

	// A frame that closes with the list open cancels it.
	bool removed (CView* parent) override
	{
		// finish() and end() set `done` before the overlay leaves its parent, so a pick or cancel
		// that removes the overlay itself is not reported again here as a cancel.
		const bool result = CView::removed (parent);
		if (!done)
			end (-1);
		return result;
	}

private:
	// popupAnchor holds frame coordinates and is compared directly with the click point in
	// onMouseDown.
	const CRect& anchor () const { return menu->popupAnchor; }

	void drawRow (CDrawContext* context, int32_t index) const
	{
		const CMenuItem* item = menu->getEntry (index);
		const CRect row = rowRect (index);
		// A separator draws only a centred line with no fill or frame, so the list colour shows
		// through.
		if (item->isSeparator ())
		{
			context->setFrameColor (look.separatorColor);
			context->drawLine (CPoint (row.left + kPadding, row.getCenter ().y),
			                   CPoint (row.right - kPadding, row.getCenter ().y));
			return;
		}
		// A hovered title, separator or disabled row keeps its normal colours.
		const bool highlighted = index == hoverIndex && isPickable (index);
		context->setFillColor (highlighted ? look.hoverColor : look.rowColor);
		context->drawRect (row, kDrawFilled);
		context->setFrameColor (look.rowFrameColor);
		context->drawRect (row, kDrawStroked);
		const CColor textColor = highlighted          ? look.hoverTextColor
		                         : item->isEnabled () ? look.textColor
		                                              : look.disabledTextColor;
		CRect textRect (row);
		textRect.inset (kPadding, 0.);
		// With marking on, every row reserves the mark column, so titles line up whether or not
		// they carry the mark.
		if (look.markCurrent)
		{
			if (index == menu->getCurrentIndex (true))
				drawCheckMark (context, CRect (textRect.left, row.top, textRect.left + kMarkWidth, row.bottom),
				               textColor);
			textRect.left += kMarkWidth;
		}
		context->setFontColor (textColor);
		context->drawString (item->getTitle ().get (), textRect, kLeftText, true);
	}

	static void drawCheckMark (CDrawContext* context, const CRect& box, const CColor& color)
	{
		// The mark is scaled from half the smaller side of its box; e.g. a 14x20 box gives size 7,
		// so the stroke runs from 3.5 left of centre, down to 0.7 left and 2.8 below, then up to
		// 3.5 right and 3.15 above.
		const CCoord size = std::min (box.getWidth (), box.getHeight ()) * 0.5;
		const CPoint centre = box.getCenter ();
		context->setDrawMode (kAntiAliasing);
		context->setLineWidth (2.);
		context->setFrameColor (color);
		const CPoint left (centre.x - size * 0.5, centre.y);
		const CPoint bottom (centre.x - size * 0.1, centre.y + size * 0.4);
		const CPoint right (centre.x + size * 0.5, centre.y - size * 0.45);
		context->drawLines ({{left, bottom}, {bottom, right}});
		// Line width and draw mode go back to what draw() set, because the rows drawn after this
		// one rely on them.
		context->setLineWidth (1.);
		context->setDrawMode (kAliasing);
	}

	CCoord listWidth () const
	{
		// Wide enough for the longest title at the font's average glyph width.
		size_t longest = 4;
		for (int32_t i = 0; i < menu->getNbEntries (); ++i)
			longest = std::max (longest, menu->getEntry (i)->getTitle ().length ());
		// Example: a longest title of 10 characters in a 12-point font gives 10 * 12 * 0.62 =
		// 74.4, plus 12 of padding and 14 for the mark is 100.4, rounded up to 101 unless
		// minimumWidth is larger; titles shorter than 4 are measured as 4.
		const CCoord text = static_cast<CCoord> (longest) * look.font->getSize () * 0.62;
		const CCoord mark = look.markCurrent ? kMarkWidth : 0.;
		return std::max (look.minimumWidth, std::ceil (kPadding * 2. + mark + text));
	}
	CRect rowRect (int32_t index) const
	{
		return {listRect.left, listRect.top + look.rowHeight * index, listRect.right,
		        listRect.top + look.rowHeight * (index + 1)};
	}
	int32_t indexAt (const CPoint& where) const
	{
		if (!listRect.pointInside (where))
			return -1;
		// Example: rowHeight 20 and a point 45 below the list top gives row 2; the min stops a
		// point on the bottom edge from naming a row past the last entry.
		return std::min (static_cast<int32_t> ((where.y - listRect.top) / look.rowHeight), menu->getNbEntries () - 1);
	}
	bool isPickable (int32_t index) const
	{
		const CMenuItem* item = menu->getEntry (index);
		// getEntry returns null for an index out of range, so -1 or the entry count yields false
		// here.
		return item && item->isEnabled () && !item->isSeparator () && !item->isTitle ();
	}
	// The next pickable entry in a direction from the highlight, or the highlight at either end.
	// Without a highlight the keys start on the current entry.
	int32_t nextPickable (int32_t direction) const
	{
		const int32_t current = menu->getCurrentIndex (true);
		// Example: with the highlight on row 2, row 3 a separator and row 4 enabled, moving down
		// returns 4; if nothing pickable lies that way the highlight stays where it is, and with
		// no highlight it stays -1.
		if (hoverIndex < 0 && isPickable (current))
			return current;
		const int32_t count = menu->getNbEntries ();
		// Starting one step outside the list makes the loop's first step land on the first or the
		// last row.
		int32_t index = hoverIndex < 0 ? (direction > 0 ? -1 : count) : hoverIndex;
		for (index += direction; index >= 0 && index < count; index += direction)
			if (isPickable (index))
				return index;
		return hoverIndex;
	}
	void setHover (int32_t index)
	{
		// An unchanged index returns early, so moving within one row does not repaint the whole
		// list.
		if (index == hoverIndex)
			return;
		hoverIndex = index;
		invalidRect (listRect);
	}
	void finish (int32_t index)
	{
		// removeView with forget may drop the last reference to the overlay, so this local
		// reference keeps it alive until finish() returns; `done` is set before the removal so
		// that removed() does not report a cancel.
		SharedPointer<Overlay> self (this);
		done = true;
		if (auto* parent = dynamic_cast<CViewContainer*> (getParentView ()))
			parent->removeView (this, true);
		end (index);
	}
	void end (int32_t index)
	{
		done = true;
		// The local reference keeps the menu alive across forget() and finishPopup() even if the
		// popup's reference was the last one.
		SharedPointer<COptionMenu> owner (menu);
		owner->forget (); // the reference that popup() took
		owner->finishPopup (index, onPicked);
	}

	// Raw pointer, kept valid by the reference popup() took and end() releases.
	COptionMenu* menu;
	const PopupLook look;
	PopupCallback onPicked;
	CRect listRect;
	// -1 means no row is highlighted.
	int32_t hoverIndex;
	bool done {false};
};

COptionMenu::COptionMenu ()
: COptionMenu (CRect (), nullptr, -1)
{}

COptionMenu::COptionMenu (const CRect& rect, IControlListener* l, int32_t t, CBitmap* bitmap, CBitmap* bgWhenClick,
                          const int32_t menuStyle)
: CParamDisplay (rect, bitmap, menuStyle)
{
	(void)bgWhenClick;
	setListener (l);
	tag = t;
	// A minimum and maximum of -1 describe an empty menu; addEntry and removeEntry keep the
	// maximum at the last entry index.
	setMin (-1.f);
	setMax (-1.f);
}

// Each entry is copied into a new item, so the copy owns its own items; of this class's state only
// the entries, current index and last result are taken from the source.
COptionMenu::COptionMenu (const COptionMenu& menu)
: CParamDisplay (menu)
, currentIndex (menu.currentIndex)
, lastResult (menu.lastResult)
{
	for (const auto& entry : menu.entries)
		entries.push_back (owned (new CMenuItem (*entry)));
}

COptionMenu::~COptionMenu () noexcept = default;

CMenuItem* COptionMenu::addEntry (CMenuItem* item, int32_t index)
{
	if (!item)
		return nullptr;
	// owned() adopts the caller's reference, so the menu now owns the item; an index outside 0 to
	// count-1 appends, and the first entry added becomes current.
	auto holder = owned (item);
	if (index < 0 || index >= getNbEntries ())
		entries.push_back (holder);
	else
		entries.insert (entries.begin () + index, holder);
	setMax (static_cast<float> (getNbEntries () - 1));
	if (currentIndex < 0)
		currentIndex = 0;
	return item;
}

CMenuItem* COptionMenu::addEntry (const UTF8String& title, int32_t index, int32_t itemFlags)
{
	// A title of exactly "-" becomes a separator, not a text entry.
	if (title == "-")
		return addSeparator (index);
	return addEntry (new CMenuItem (title, -1, itemFlags), index);
}

CMenuItem* COptionMenu::addSeparator (int32_t index)
{
	return addEntry (new CMenuItem ("", -1, CMenuItem::kSeparator), index);
}

bool COptionMenu::removeEntry (int32_t index)
{
	if (index < 0 || index >= getNbEntries ())
		return false;
	entries.erase (entries.begin () + index);
	// Removing the last entry moves the current index to the new last entry; emptying the list
	// leaves it at -1.
	if (currentIndex >= getNbEntries ())
		currentIndex = getNbEntries () - 1;
	setMax (static_cast<float> (getNbEntries () - 1));
	return true;
}

bool COptionMenu::removeAllEntry ()
{
	entries.clear ();
	currentIndex = -1;
	setMax (-1.f);
	return true;
}

CMenuItem* COptionMenu::getEntry (int32_t index) const
{
	if (index < 0 || index >= getNbEntries ())
		return nullptr;
	return entries[static_cast<size_t> (index)].get ();
}

CMenuItem* COptionMenu::getCurrent () const { return getEntry (currentIndex); }

int32_t COptionMenu::indexWithoutSeparators (int32_t index) const
{
	int32_t separators = 0;
	// Example: with entries A, separator, B, C, index 3 has one separator before it and maps to 2.
	for (int32_t i = 0; i < index && i < getNbEntries (); ++i)
		if (entries[static_cast<size_t> (i)]->isSeparator ())
			++separators;
	return index - separators;
}

int32_t COptionMenu::getCurrentIndex (bool countSeparator) const
{
	if (currentIndex < 0)
		return -1;
	return countSeparator ? currentIndex : indexWithoutSeparators (currentIndex);
}

bool COptionMenu::setCurrent (int32_t index, bool countSeparator)
{
	// Example: with entries A, separator, B, index 1 maps to list index 2; an index past the last
	// non-separator entry fails.
	if (!countSeparator)
	{
		// Translate an index among the non-separator entries into a list index.
		for (int32_t i = 0, seen = 0; i < getNbEntries (); ++i)
		{
			if (entries[static_cast<size_t> (i)]->isSeparator ())
				continue;
			if (seen++ == index)
			{
				index = i;
				countSeparator = true;
				break;
			}
		}
		if (!countSeparator)
			return false;
	}
	CMenuItem* item = getEntry (index);
	// Separators and out-of-range indices fail and leave the current index and value untouched;
	// the value is written directly, so no listener is told here, which finishPopup does after a
	// pick.
	if (!item || item->isSeparator ())
		return false;
	currentIndex = index;
	value = static_cast<float> (index);
	setDirty (true);
	return true;
}

// The float is truncated, so 2.7 selects entry 2; an invalid index leaves the selection as it was.
void COptionMenu::setValue (float val) { setCurrent (static_cast<int32_t> (val), true); }

void COptionMenu::setPopupAnchor (const CView& view)
{
	// The view's size is in its parent's coordinates, and localToFrame converts through the
	// parents only, so the top-left becomes a frame point while the size stays the same.
	CPoint topLeft (view.getViewSize ().getTopLeft ());
	view.localToFrame (topLeft);
	popupAnchor = view.getViewSize ();
	popupAnchor.moveTo (topLeft);
}

void COptionMenu::popup (CFrame* frame, const CPoint& frameLocation, const PopupCallback& callback)
{
	// Without a frame, with a list already open or with no entries, nothing opens and lastResult
	// keeps its old value.
	if (!frame || popupOpen || entries.empty ())
		return;
	popupOpen = true;
	lastResult = -1;
	// Paired with forget() in Overlay::end; the overlay is later removed with forget, releasing
	// the reference made by new.
	remember (); // released when the popup ends
	frame->addView (new Overlay (this, frame, frameLocation, callback));
}

void COptionMenu::finishPopup (int32_t pickedIndex, const PopupCallback& callback)
{
	popupOpen = false;
	lastResult = pickedIndex;
	// A cancel records -1 in lastResult but leaves the current entry and value alone and skips the
	// callback.
	if (pickedIndex < 0)
		return;
	// The edit bracket and valueChanged() report the pick to the listener before the callback
	// runs.
	beginEdit ();
	setCurrent (pickedIndex, true);
	valueChanged ();
	endEdit ();
	if (callback)
		callback (this);
}

void COptionMenu::draw (CDrawContext* context)
{
	drawBack (context);
	if (const CMenuItem* item = getCurrent ())
		drawPlatformText (context, item->getTitle ().get ());
	setDirty (false);
}

CMouseEventResult COptionMenu::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	(void)where;
	if (!buttons.isLeftButton ())
		return kMouseEventNotHandled;
	CFrame* frame = getFrame ();
	if (!frame)
		return kMouseEventNotHandled;
	setPopupAnchor (*this);
	// Opening at the anchor's bottom-left places the list just below the control; the overlay then
	// keeps clicks on this control from reaching it, so they do not reopen the list.
	popup (frame, popupAnchor.getBottomLeft ());
	return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

} // namespace VSTGUI
