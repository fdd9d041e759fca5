#pragma once

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/controls/ccontrol.h"

namespace bw3 {

// Rotary control drawn from a vertical filmstrip. Its position is a whole-range step count, turned
// by vertical drag (Shift for fine), the wheel one step per event, and reset by double-click or a
// click with the control modifier.
class Knob : public VSTGUI::CControl
{
public:
	Knob (const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int32_t tag, VSTGUI::CBitmap* knobPix);

	void setKnobPix (VSTGUI::CBitmap* bitmap);
	void setRange (int32_t steps);
	void setDefaultNormalizedValue (float normalized);
	// A plain drag of this many pixels sweeps the whole range.
	void setAccelerator (int32_t pixels);

	int32_t getRangeSteps () const { return range; }
	double getPosition () const { return position; }
	int32_t getFrameIndex () const { return frameIndex; }
	int32_t getFrameCount () const { return frameCount; }
	int32_t getFrameSize () const { return frameSize; }
	int32_t getDefaultPosition () const { return defaultPosition; }

	CLASS_METHODS (Knob, VSTGUI::CControl)

	void draw (VSTGUI::CDrawContext* context) override;
	VSTGUI::CMouseEventResult onMouseDown (VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
	VSTGUI::CMouseEventResult onMouseUp (VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
	VSTGUI::CMouseEventResult onMouseMoved (VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
	VSTGUI::CMouseEventResult onMouseCancel () override;
	bool onWheel (const VSTGUI::CPoint& where, const VSTGUI::CMouseWheelAxis& axis, const float& distance,
	              const VSTGUI::CButtonState& buttons) override;
	void setValue (float val) override;

private:
	int32_t frameIndexFor (double steps) const;
	void updateFromPosition ();
	void clampPosition ();
	void report ();
	int32_t pointerY (const VSTGUI::CPoint& where) const;

	VSTGUI::SharedPointer<VSTGUI::CBitmap> knobPix;
	int32_t frameCount {0};
	int32_t frameIndex {0};
	int32_t frameSize {64};
	int32_t lastMouseY {0};
	int32_t range {100};
	double position {0.};
	double accelerator {range * 0.0078125};
	float normalizedValue {0.f};
	float lastReportedValue {-1.f};
	int32_t defaultPosition {0};
};

} // namespace bw3
