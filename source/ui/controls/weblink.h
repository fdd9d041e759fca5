#pragma once

#include "vstgui/lib/ccolor.h"
#include "vstgui/lib/controls/ctextlabel.h"
#include "vstgui/lib/cstring.h"

namespace bw3 {

// Text label that opens its URL when pressed and shows its hover colour while the pointer is over it.
class WebLink : public VSTGUI::CTextLabel
{
public:
	WebLink (const VSTGUI::CRect& size, const char* text, VSTGUI::CBitmap* background, int32_t style);

	void setUrl (const VSTGUI::UTF8String& address) { url = address; }
	// Also becomes the text colour at once.
	void setNormalColor (const VSTGUI::CColor& color);
	void setHoverColor (const VSTGUI::CColor& color) { hoverColor = color; }

	CLASS_METHODS (WebLink, VSTGUI::CTextLabel)

	VSTGUI::CMouseEventResult onMouseDown (VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
	VSTGUI::CMouseEventResult onMouseEntered (VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
	VSTGUI::CMouseEventResult onMouseExited (VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;

private:
	VSTGUI::UTF8String url;
	VSTGUI::CColor normalColor {VSTGUI::kWhiteCColor};
	VSTGUI::CColor hoverColor {VSTGUI::kWhiteCColor};
};

} // namespace bw3
