#pragma once

#include "vstgui/vstgui.h"

#include <string>

namespace bw3 {

// A one-line, centred text without background: the values under the strip knobs.
class SimpleDisplay : public VSTGUI::CView
{
public:
	// `control` is the control whose value the display shows; kept for the editor's reference.
	SimpleDisplay (const VSTGUI::CRect& size, VSTGUI::CControl* control);

	// Always redraws, even when the text is unchanged.
	void setText (const std::string& newText);
	const std::string& getText () const { return text; }

	void setFontColor (const VSTGUI::CColor& colour) { fontColor = colour; }
	const VSTGUI::CColor& getFontColor () const { return fontColor; }
	// Without a font the drawing context's current font is used.
	void setFont (VSTGUI::CFontRef newFont) { font = newFont; }
	VSTGUI::CFontRef getFont () const { return font; }
	VSTGUI::CControl* getControl () const { return control; }

	void draw (VSTGUI::CDrawContext* context) override;

private:
	std::string text;
	VSTGUI::CColor fontColor {255, 255, 255, 255};
	VSTGUI::CControl* control;
	VSTGUI::CFontRef font = nullptr;
};

} // namespace bw3
