#pragma once

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/controls/ccontrol.h"

namespace bw3 {

// Bitmap button of a tab row: 1 when its tab is selected, 0 otherwise. A left click selects an
// unselected tab; clicking the selected tab does nothing.
class TabButton : public VSTGUI::CControl
{
public:
	TabButton (const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int32_t tag);
	TabButton (const TabButton& other) = default;

	// The button keeps a reference on each bitmap. The normal bitmap is also shown at once.
	void setNormalPix (VSTGUI::CBitmap* bitmap);
	void setPressedPix (VSTGUI::CBitmap* bitmap);
	void setActivePix (VSTGUI::CBitmap* bitmap);

	VSTGUI::CBitmap* getCurrentPix () const { return currentPix; }

	CLASS_METHODS (TabButton, VSTGUI::CControl)

	void draw (VSTGUI::CDrawContext* context) override;
	VSTGUI::CMouseEventResult onMouseDown (VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
	VSTGUI::CMouseEventResult onMouseUp (VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
	VSTGUI::CMouseEventResult onMouseEntered (VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
	VSTGUI::CMouseEventResult onMouseExited (VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
	// Shows the selected or unselected look without reporting.
	void setValue (float val) override;

private:
	VSTGUI::CBitmap* selectedPix () const;
	VSTGUI::CBitmap* clickedPix () const;

	VSTGUI::CBitmap* currentPix {nullptr};
	VSTGUI::SharedPointer<VSTGUI::CBitmap> normalPix;
	VSTGUI::SharedPointer<VSTGUI::CBitmap> pressedPix;
	VSTGUI::SharedPointer<VSTGUI::CBitmap> activePix;
};

} // namespace bw3
