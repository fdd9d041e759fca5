#pragma once

#include "vstgui/lib/ccolor.h"
#include "vstgui/lib/cviewcontainer.h"

#include <array>

namespace bw3 {

class Slider;

// Holds the row of step sliders (child i is step i) and owns the press on them: a drag paints
// every step it crosses, a Shift-drag offsets all steps together, Shift+control-click resets all.
class SliderContainer : public VSTGUI::CViewContainer
{
public:
	static constexpr uint32_t kMaxSteps = 16;

	explicit SliderContainer (const VSTGUI::CRect& size);

	void setSliderColor (const VSTGUI::CColor& color);
	// Colour of the loop slot for the normalized loop-selection value (0, 1/3, 2/3, 1).
	void setCurrentLoopColor (float normalizedLoop);
	void setGrayOut (bool grayOut);

	// A press began inside the container and has not ended.
	bool isMouseDown () const { return mouseDown; }
	Slider* getSlider (uint32_t step) const;

	VSTGUI::CMouseEventResult onMouseDown (VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
	VSTGUI::CMouseEventResult onMouseUp (VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
	VSTGUI::CMouseEventResult onMouseMoved (VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
	VSTGUI::CMouseEventResult onMouseExited (VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
	VSTGUI::CMouseEventResult onMouseCancel () override;

private:
	uint32_t stepCount () const;
	VSTGUI::CPoint clampToRow (const VSTGUI::CPoint& where) const;
	VSTGUI::CPoint toLocal (const VSTGUI::CPoint& where) const;
	void resetAllSteps ();
	void offsetOtherSteps (const Slider* grabbed, float delta);
	void endPress ();

	bool mouseDown {false};
	// Per step, its value at the press plus the group offsets since, not limited to 0 … 1, so that
	// steps pushed against a limit get their distance back when the drag returns.
	std::array<float, kMaxSteps> startValues {};
};

} // namespace bw3
