#pragma once

#include "vstgui/lib/controls/ccontrol.h"
#include "vstgui/lib/controls/coptionmenu.h"
#include "vstgui/lib/cstring.h"

#include <string>
#include <vector>

namespace bw3 {

// Compact selector over a background bitmap: a click on the text opens a popup menu of all
// entries, and two spin arrows in a 10-pixel column at the right edge step to the previous or
// next entry, as does the wheel. Entry k of n is reported as k / (n - 1).
class DropdownSpin : public VSTGUI::CControl
{
public:
	DropdownSpin (const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int32_t tag);
	DropdownSpin (const DropdownSpin& other);

	void addItem (const std::string& item);
	// How the popup list is drawn.
	void setPopupLook (const VSTGUI::COptionMenu::PopupLook& look) { popupLook = look; }
	// Takes the entry the user picked in the popup menu.
	void menuCallback (VSTGUI::COptionMenu* menu);

	int32_t getItemCount () const { return itemCount; }
	int32_t getSelectedIndex () const { return selectedIndex; }
	const VSTGUI::UTF8String& getCurrentText () const { return currentText; }

	CLASS_METHODS (DropdownSpin, VSTGUI::CControl)

	void draw (VSTGUI::CDrawContext* context) override;
	VSTGUI::CMouseEventResult onMouseDown (VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
	bool onWheel (const VSTGUI::CPoint& where, const VSTGUI::CMouseWheelAxis& axis, const float& distance,
	              const VSTGUI::CButtonState& buttons) override;
	// Shows the entry for val without reporting it; a value outside the entries changes nothing.
	void setValue (float val) override;

	static constexpr VSTGUI::CCoord kSpinColumnWidth = 10.;

private:
	void popupMenu ();
	// Where the list's top-left corner goes (frame coordinates): below the control, or above it
	// where the frame ends too soon.
	VSTGUI::CPoint popupLocation (const VSTGUI::CRect& inFrame, VSTGUI::CCoord listHeight) const;
	void step (int32_t delta);
	void show (int32_t index);
	float valueOf (int32_t index) const;
	void drawTriangles (VSTGUI::CDrawContext* context, const VSTGUI::CRect& view) const;

	VSTGUI::COptionMenu::PopupCallback menuCallbackFunction;
	VSTGUI::COptionMenu::PopupLook popupLook;
	std::vector<std::string> items;
	int32_t itemCount {0};
	VSTGUI::UTF8String currentText;
	int32_t selectedIndex {0};
};

} // namespace bw3
