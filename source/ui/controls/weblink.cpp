/*
 * Text label that hands its URL to UrlOpener on each press and swaps its font colour between the
 * normal and hover colours as the pointer enters and leaves.
 */
#include "ui/controls/weblink.h"

#include "ui/controls/urlopener.h"

using namespace VSTGUI;

namespace bw3 {

WebLink::WebLink (const CRect& rect, const char* caption, CBitmap* background, int32_t labelStyle)
: CTextLabel (rect, caption, background, labelStyle)
{
	// Starts in the normal colour, which is white until setNormalColor changes it.
	setFontColor (normalColor);
}

void WebLink::setNormalColor (const CColor& color)
{
	normalColor = color;
	setFontColor (color);
}

CMouseEventResult WebLink::onMouseDown (CPoint&, const CButtonState&)
{
	UrlOpener::open (url.getString ());
	return kMouseEventHandled;
}

CMouseEventResult WebLink::onMouseEntered (CPoint&, const CButtonState&)
{
	setFontColor (hoverColor);
	return kMouseEventHandled;
}

CMouseEventResult WebLink::onMouseExited (CPoint&, const CButtonState&)
{
	setFontColor (normalColor);
	return kMouseEventHandled;
}

} // namespace bw3
