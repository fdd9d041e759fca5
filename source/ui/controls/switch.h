#pragma once

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/controls/ccontrol.h"

namespace bw3 {

// Slide switch with a fixed number of positions, chosen by clicking or dragging across it.
// Its bitmap stacks one frame per position vertically, position 0 on top.
class Switch : public VSTGUI::CControl
{
public:
	enum Orientation : int32_t
	{
		kHorizontal = 0, // positions are equal slices of the width, left to right
		kVertical = 1    // positions are equal slices of the height, top to bottom
	};

	Switch (const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int32_t tag);

	void setPix (VSTGUI::CBitmap* bitmap);
	void setOrientation (Orientation newOrientation) { orientation = newOrientation; }
	void setNbStep (int32_t steps);

	int32_t getNbStep () const { return nbStep; }
	int32_t getCurrentStep () const { return currentStep; }
	Orientation getOrientation () const { return orientation; }

	CLASS_METHODS (Switch, VSTGUI::CControl)

	void draw (VSTGUI::CDrawContext* context) override;
	VSTGUI::CMouseEventResult onMouseDown (VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
	VSTGUI::CMouseEventResult onMouseUp (VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
	VSTGUI::CMouseEventResult onMouseMoved (VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
	VSTGUI::CMouseEventResult onMouseCancel () override;
	void setValue (float val) override;

private:
	int32_t clampStep (int32_t step) const;
	int32_t stepUnder (const VSTGUI::CPoint& where) const;
	void reportStep ();

	int32_t nbStep {2};
	int32_t currentStep {0};
	int32_t lastReportedStep {0};
	VSTGUI::SharedPointer<VSTGUI::CBitmap> pix;
	Orientation orientation {kHorizontal};
};

} // namespace bw3
