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
	static constexpr CCoord kRowHeight = 18.;
	static constexpr CCoord kPadding = 6.;

	Overlay (COptionMenu* owner, CFrame* frame, const CPoint& location, PopupCallback callback)
	: CView (frame->getLocalRect ())
	, menu (owner)
	, onPicked (std::move (callback))
	{
		setTransparency (true);
		listRect = CRect (location, CPoint (listWidth (), kRowHeight * menu->getNbEntries ()));
		const CRect bounds = frame->getLocalRect ();
		// Keep the list inside the frame.
		if (listRect.bottom > bounds.bottom)
			listRect.offset (0., std::max (bounds.top, bounds.bottom - listRect.getHeight ()) - listRect.top);
		if (listRect.right > bounds.right)
			listRect.offset (std::max (bounds.left, bounds.right - listRect.getWidth ()) - listRect.left, 0.);
	}

	void draw (CDrawContext* context) override
	{
		context->setDrawMode (kAntiAliasing);
		context->setFillColor (CColor (250, 250, 250, 255));
		context->drawRect (listRect, kDrawFilled);
		context->setFrameColor (CColor (90, 90, 90, 255));
		context->setLineWidth (1.);
		context->drawRect (listRect, kDrawStroked);
		context->setFont (kNormalFont);
		for (int32_t i = 0; i < menu->getNbEntries (); ++i)
		{
			const CMenuItem* item = menu->getEntry (i);
			const CRect row = rowRect (i);
			if (item->isSeparator ())
			{
				context->setFrameColor (CColor (180, 180, 180, 255));
				context->drawLine (CPoint (row.left + kPadding, row.getCenter ().y),
				                   CPoint (row.right - kPadding, row.getCenter ().y));
				continue;
			}
			const bool highlighted = i == hoverIndex && item->isEnabled () && !item->isTitle ();
			if (highlighted)
			{
				context->setFillColor (CColor (0, 120, 215, 255));
				context->drawRect (row, kDrawFilled);
			}
			context->setFontColor (highlighted          ? kWhiteCColor
			                       : item->isEnabled () ? kBlackCColor
			                                            : CColor (150, 150, 150, 255));
			CRect textRect (row);
			textRect.inset (kPadding, 0.);
			context->drawString (item->getTitle ().get (), textRect, kLeftText, true);
		}
		setDirty (false);
	}

	CMouseEventResult onMouseDown (CPoint& where, const CButtonState&) override
	{
		const int32_t index = indexAt (where);
		const bool pickable = index >= 0 && isPickable (index);
		if (index >= 0 && !pickable)
			return kMouseDownEventHandledButDontNeedMovedOrUpEvents; // separators and titles do nothing
		finish (pickable ? index : -1);
		return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
	}

	CMouseEventResult onMouseMoved (CPoint& where, const CButtonState&) override
	{
		const int32_t index = indexAt (where);
		if (index != hoverIndex)
		{
			hoverIndex = index;
			invalidRect (listRect);
		}
		return kMouseEventHandled;
	}

	bool onWheel (const CPoint&, const CMouseWheelAxis&, const float&, const CButtonState&) override
	{
		return true; // the list is modal
	}

	// A frame that closes with the list open cancels it.
	bool removed (CView* parent) override
	{
		const bool result = CView::removed (parent);
		if (!done)
			end (-1);
		return result;
	}

private:
	CCoord listWidth () const
	{
		// Wide enough for the longest title at the menu font's average glyph width.
		size_t longest = 4;
		for (int32_t i = 0; i < menu->getNbEntries (); ++i)
			longest = std::max (longest, menu->getEntry (i)->getTitle ().length ());
		return std::ceil (kPadding * 2. + static_cast<CCoord> (longest) * kNormalFont->getSize () * 0.62);
	}
	CRect rowRect (int32_t index) const
	{
		return {listRect.left, listRect.top + kRowHeight * index, listRect.right,
		        listRect.top + kRowHeight * (index + 1)};
	}
	int32_t indexAt (const CPoint& where) const
	{
		if (!listRect.pointInside (where))
			return -1;
		return static_cast<int32_t> ((where.y - listRect.top) / kRowHeight);
	}
	bool isPickable (int32_t index) const
	{
		const CMenuItem* item = menu->getEntry (index);
		return item && item->isEnabled () && !item->isSeparator () && !item->isTitle ();
	}
	void finish (int32_t index)
	{
		SharedPointer<Overlay> self (this);
		done = true;
		if (auto* parent = dynamic_cast<CViewContainer*> (getParentView ()))
			parent->removeView (this, true);
		end (index);
	}
	void end (int32_t index)
	{
		done = true;
		SharedPointer<COptionMenu> owner (menu);
		owner->forget (); // the reference that popup() took
		owner->finishPopup (index, onPicked);
	}

	COptionMenu* menu;
	PopupCallback onPicked;
	CRect listRect;
	int32_t hoverIndex {-1};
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
	setMin (-1.f);
	setMax (-1.f);
}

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
	if (!item || item->isSeparator ())
		return false;
	currentIndex = index;
	value = static_cast<float> (index);
	setDirty (true);
	return true;
}

void COptionMenu::setValue (float val) { setCurrent (static_cast<int32_t> (val), true); }

void COptionMenu::popup (CFrame* frame, const CPoint& frameLocation, const PopupCallback& callback)
{
	if (!frame || popupOpen || entries.empty ())
		return;
	popupOpen = true;
	lastResult = -1;
	remember (); // released when the popup ends
	frame->addView (new Overlay (this, frame, frameLocation, callback));
}

void COptionMenu::finishPopup (int32_t pickedIndex, const PopupCallback& callback)
{
	popupOpen = false;
	lastResult = pickedIndex;
	if (pickedIndex < 0)
		return;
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
	CPoint location (getViewSize ().getBottomLeft ());
	localToFrame (location);
	popup (frame, location);
	return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

} // namespace VSTGUI
