#pragma once

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/ccolor.h"
#include "vstgui/lib/cfont.h"
#include "vstgui/lib/controls/ccontrol.h"

#include <string>
#include <vector>

namespace bw3 {

// List selector drawn by the control itself. Closed, it shows the selected entry in a one-row
// box; a click unfolds the list downward over the views below, and the next click picks the row
// under the pointer (the box row closes without a change). The wheel steps through the entries.
// Entry k of n is reported as k / (n - 1).
class DropDown : public VSTGUI::CControl
{
public:
	// The unfolded list's rows; other lists of the editor take the same look.
	static constexpr VSTGUI::CColor kRowColor {80, 80, 92, 176};
	static constexpr VSTGUI::CColor kHoverRowColor {0, 170, 255, 192};
	static constexpr VSTGUI::CColor kRowFrameColor {127, 127, 127, 255};
	static constexpr uint8_t kOpenAlpha = 191;

	DropDown (const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int32_t tag);

	void addItem (const std::string& item);
	// Closes the list; y (relative to the top of the view) on an entry row selects that entry.
	void fold (int32_t y);

	// The drop-down keeps a reference on the arrow bitmap and on the font.
	void setArrowPix (VSTGUI::CBitmap* bitmap) { arrowPix = bitmap; }
	void setFont (VSTGUI::CFontRef newFont);
	void setBackgroundColor (const VSTGUI::CColor& color);
	void setFrameColor (const VSTGUI::CColor& color);
	void setTextColor (const VSTGUI::CColor& color);

	int32_t getItemCount () const { return itemCount; }
	int32_t getSelectedIndex () const { return selectedIndex; }
	bool isOpen () const { return open; }
	int32_t getHoverRow () const { return hoverRow; }
	// An unfolded list shows no tooltip over its entries.
	const std::string& getTooltipText () const override;

	CLASS_METHODS (DropDown, VSTGUI::CControl)

	void draw (VSTGUI::CDrawContext* context) override;
	VSTGUI::CMouseEventResult onMouseDown (VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
	VSTGUI::CMouseEventResult onMouseMoved (VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
	VSTGUI::CMouseEventResult onMouseExited (VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
	bool onWheel (const VSTGUI::CPoint& where, const VSTGUI::CMouseWheelAxis& axis, const float& distance,
	              const VSTGUI::CButtonState& buttons) override;
	// Selects the entry for val without reporting it.
	void setValue (float val) override;

private:
	void unfold ();
	void select (int32_t index);
	void setHoverRow (int32_t row);
	int32_t rowAt (const VSTGUI::CPoint& where) const;
	const char* selectedText () const;
	void drawText (VSTGUI::CDrawContext* context, const char* text, const VSTGUI::CRect& row) const;
	void drawRows (VSTGUI::CDrawContext* context, const VSTGUI::CRect& box) const;
	void drawArrow (VSTGUI::CDrawContext* context, const VSTGUI::CPoint& bottomRight) const;

	VSTGUI::SharedPointer<VSTGUI::CBitmap> arrowPix;
	std::vector<std::string> items;
	int32_t selectedIndex {0};
	int32_t itemCount {0};
	bool open {false};
	int32_t itemHeight;
	int32_t hoverRow {0};
	int32_t lastHoverRow {0};
	VSTGUI::SharedPointer<VSTGUI::CFontDesc> font {VSTGUI::kNormalFontBig};
	VSTGUI::CColor backgroundColor {0, 0, 0, 255};
	VSTGUI::CColor frameColor {127, 127, 127, 255};
	VSTGUI::CColor textColor {255, 166, 0, 255};
};

} // namespace bw3
