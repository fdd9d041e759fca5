/*
 * Draws one line of text, centred in the view, in the chosen colour and optional font. setText
 * stores the text and marks the view dirty, and draw clears the dirty flag.
 */
#include "ui/controls/simpledisplay.h"

using namespace VSTGUI;

namespace bw3 {

SimpleDisplay::SimpleDisplay (const CRect& size, CControl* shownControl)
: CView (size)
, control (shownControl)
{}

void SimpleDisplay::setText (const std::string& newText)
{
	text = newText;
	setDirty (true);
}

void SimpleDisplay::draw (CDrawContext* context)
{
	context->setFontColor (fontColor);
	if (font)
		context->setFont (font);
	context->setDrawMode (kAntiAliasing);
	context->drawString (text.c_str (), getViewSize (), kCenterText, true);
	setDirty (false);
}

} // namespace bw3
