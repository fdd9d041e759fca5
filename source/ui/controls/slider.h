#pragma once

#include "vstgui/lib/ccolor.h"
#include "vstgui/lib/controls/ccontrol.h"

namespace bw3 {

// One step of the sequencer row: a vertical bar from the bottom up to the step's value (0 … 1).
// It is meant to live in a SliderContainer, which owns the press and paints across steps.
class Slider : public VSTGUI::CControl
{
public:
	Slider (const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int32_t tag);

	// The sequencer is playing this step; set directly by the editor.
	bool isCurrentStep {false};

	void setColors (const VSTGUI::CColor& back, const VSTGUI::CColor& bar, const VSTGUI::CColor& cap,
	                const VSTGUI::CColor& currentCap);
	const VSTGUI::CColor& getBackColor () const { return backColor; }
	const VSTGUI::CColor& getBarColor () const { return barColor; }
	const VSTGUI::CColor& getCapColor () const { return capColor; }
	const VSTGUI::CColor& getCurrentCapColor () const { return currentCapColor; }

	// Sets the value, tells the listener and redraws, only when it differs.
	void changeValue (float newValue);
	// Opens the edit gesture of a press that changes this step (once per press), and ends it.
	void beginGesture ();
	void endGesture ();

	CLASS_METHODS (Slider, VSTGUI::CControl)

	void draw (VSTGUI::CDrawContext* context) override;
	VSTGUI::CMouseEventResult onMouseDown (VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
	VSTGUI::CMouseEventResult onMouseUp (VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
	VSTGUI::CMouseEventResult onMouseMoved (VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
	bool onWheel (const VSTGUI::CPoint& where, const VSTGUI::CMouseWheelAxis& axis, const float& distance,
	              const VSTGUI::CButtonState& buttons) override;

private:
	float valueUnder (const VSTGUI::CPoint& where) const;
	bool parentHoldsPress () const;

	VSTGUI::CColor backColor {0, 12, 180, 128};
	VSTGUI::CColor barColor {0, 0, 255, 255};
	VSTGUI::CColor capColor {100, 120, 255, 255};
	VSTGUI::CColor currentCapColor {255, 170, 0, 255};
};

} // namespace bw3
