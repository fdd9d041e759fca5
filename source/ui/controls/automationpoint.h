#pragma once

#include "vstgui/lib/ccolor.h"
#include "vstgui/lib/cview.h"

namespace bw3 {

// Dot laid over a loop knob that shows, on the knob's arc, the value the sequencer applies to the
// knob's parameter. It has the knob's rectangle and takes no mouse input.
class AutomationPoint : public VSTGUI::CView
{
public:
	enum State : int32_t
	{
		kHidden = 0,
		kLive = 1,  // follows setValue and shows its colour
		kParked = 2 // grey dot only, frozen
	};

	explicit AutomationPoint (const VSTGUI::CRect& size);

	// Set directly by the editor from the sequencer data it receives.
	int32_t state {kHidden};

	// Ignored unless the point is live.
	void setValue (float newValue);
	float getValue () const { return value; }
	void setColor (const VSTGUI::CColor& newColor) { color = newColor; }
	const VSTGUI::CColor& getColor () const { return color; }

	// Centre of the dot, relative to the centre of the view.
	static VSTGUI::CPoint dotOffset (float value);

	CLASS_METHODS (AutomationPoint, VSTGUI::CView)

	void draw (VSTGUI::CDrawContext* context) override;

private:
	float value {0.f};
	VSTGUI::CColor color {255, 255, 255, 255};
};

} // namespace bw3
