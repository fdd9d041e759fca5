#pragma once

#include "../ccolor.h"
#include "../cfont.h"
#include "../cstring.h"
#include "cparamdisplay.h"

#include <functional>
#include <vector>

namespace VSTGUI {

class CMenuItem : public CBaseObject
{
public:
	enum Flags
	{
		kNoFlags = 0,
		kDisabled = 1 << 0,
		kTitle = 1 << 1,
		kChecked = 1 << 2,
		kSeparator = 1 << 3
	};

	CMenuItem (const UTF8String& title, int32_t tag = -1, int32_t flags = kNoFlags);

	void setTitle (const UTF8String& newTitle) { title = newTitle; }
	const UTF8String& getTitle () const { return title; }
	int32_t getTag () const { return tag; }
	void setTag (int32_t newTag) { tag = newTag; }
	bool isEnabled () const { return !(flags & kDisabled); }
	void setEnabled (bool state) { flags = state ? (flags & ~kDisabled) : (flags | kDisabled); }
	bool isChecked () const { return flags & kChecked; }
	void setChecked (bool state) { flags = state ? (flags | kChecked) : (flags & ~kChecked); }
	bool isSeparator () const { return flags & kSeparator; }
	bool isTitle () const { return flags & kTitle; }

private:
	UTF8String title;
	int32_t tag;
	int32_t flags;
};

// A list of entries that pops up inside the frame as an overlay. A click on an entry picks it; a
// click anywhere else cancels and goes on to the view under it. While open the list has the keys:
// Up and Down move the highlight, Return or Enter pick, Escape cancels.
class COptionMenu : public CParamDisplay
{
public:
	using PopupCallback = std::function<void (COptionMenu* menu)>;

	// How the open list is drawn.
	struct PopupLook
	{
		CColor listColor {250, 250, 250, 255};
		CColor borderColor {90, 90, 90, 255};
		CColor rowColor {0, 0, 0, 0};
		CColor rowFrameColor {0, 0, 0, 0};
		CColor hoverColor {0, 120, 215, 255};
		CColor textColor {0, 0, 0, 255};
		CColor hoverTextColor {255, 255, 255, 255};
		CColor disabledTextColor {150, 150, 150, 255};
		CColor separatorColor {180, 180, 180, 255};
		SharedPointer<CFontDesc> font {kNormalFont};
		CCoord rowHeight {18.};
		CCoord minimumWidth {0.};
		// A check mark before the current entry.
		bool markCurrent {false};
	};

	COptionMenu ();
	COptionMenu (const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background = nullptr,
	             CBitmap* bgWhenClick = nullptr, const int32_t style = 0);
	COptionMenu (const COptionMenu& menu);
	~COptionMenu () noexcept override;

	// Takes over the caller's reference of item. index -1 appends.
	virtual CMenuItem* addEntry (CMenuItem* item, int32_t index = -1);
	virtual CMenuItem* addEntry (const UTF8String& title, int32_t index = -1, int32_t itemFlags = CMenuItem::kNoFlags);
	virtual CMenuItem* addSeparator (int32_t index = -1);
	virtual bool removeEntry (int32_t index);
	virtual bool removeAllEntry ();
	int32_t getNbEntries () const { return static_cast<int32_t> (entries.size ()); }
	CMenuItem* getEntry (int32_t index) const;

	CMenuItem* getCurrent () const;
	int32_t getCurrentIndex (bool countSeparator = false) const;
	virtual bool setCurrent (int32_t index, bool countSeparator = true);
	// Index picked by the last popup, -1 when it was cancelled.
	int32_t getLastResult () const { return lastResult; }

	void setValue (float val) override;

	// Shows the menu with its top-left corner at frameLocation (frame coordinates). The callback runs
	// after the user picked an entry; nothing is called on cancel.
	void popup (CFrame* frame, const CPoint& frameLocation, const PopupCallback& callback = nullptr);
	bool isPopupOpen () const { return popupOpen; }
	void setPopupLook (const PopupLook& look) { popupLook = look; }
	const PopupLook& getPopupLook () const { return popupLook; }
	// A click on the view that opens the list only closes it (it would open it again): the view's
	// rectangle in frame coordinates.
	void setPopupAnchor (const CView& view);
	const CRect& getPopupAnchor () const { return popupAnchor; }

	void draw (CDrawContext* context) override;
	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override;

	CLASS_METHODS (COptionMenu, CParamDisplay)

private:
	class Overlay;
	friend class Overlay;
	void finishPopup (int32_t pickedIndex, const PopupCallback& callback);
	int32_t indexWithoutSeparators (int32_t index) const;

	std::vector<SharedPointer<CMenuItem>> entries;
	PopupLook popupLook;
	CRect popupAnchor;
	int32_t currentIndex {-1};
	int32_t lastResult {-1};
	bool popupOpen {false};
};

} // namespace VSTGUI
