/*
 * Draws a control's value as text over a filled, optionally rounded and framed background, with an
 * optional bitmap drawn on top. Every style setter that changes a value marks the view dirty so it
 * repaints, and the font is shared and held through remember/forget. draw() runs drawBack() and
 * then drawPlatformText() with the formatted value; CTextLabel reuses those two steps with fixed
 * text in place of the value.
 */
#include "vstgui/lib/controls/cparamdisplay.h"

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/cgraphicspath.h"
#include "vstgui/lib/controls/ctextlabel.h"

#include <cstdio>

namespace VSTGUI {

CParamDisplay::CParamDisplay (const CRect& rect, CBitmap* bitmap, int32_t styleFlags)
: CControl (rect, nullptr, -1, bitmap)
, displayStyle (styleFlags)
, fontID (kNormalFont)
{
	// kNormalFont is shared, so each display holds its own reference, which the destructor
	// releases.
	fontID->remember ();
}

CParamDisplay::CParamDisplay (const CParamDisplay& v)
: CControl (v)
, valueToString (v.valueToString)
, horiTxtAlign (v.horiTxtAlign)
, displayStyle (v.displayStyle)
, fontID (v.fontID)
, fontColor (v.fontColor)
, backColor (v.backColor)
, frameColor (v.frameColor)
, shadowColor (v.shadowColor)
, textInset (v.textInset)
, roundRectRadius (v.roundRectRadius)
, frameWidth (v.frameWidth)
, antialias (v.antialias)
{
	// The copy takes its own reference on the shared font.
	if (fontID)
		fontID->remember ();
}

CParamDisplay::~CParamDisplay () noexcept
{
	if (fontID)
		fontID->forget ();
}

void CParamDisplay::setFont (CFontRef newFont)
{
	if (newFont == fontID)
		return;
	// A null font is accepted and clears the font; the new font is retained before the old one is
	// released.
	if (newFont)
		newFont->remember ();
	if (fontID)
		fontID->forget ();
	fontID = newFont;
	setDirty (true);
}

void CParamDisplay::setFontColor (CColor color)
{
	if (color == fontColor)
		return;
	fontColor = color;
	setDirty (true);
}

void CParamDisplay::setBackColor (CColor color)
{
	if (color == backColor)
		return;
	backColor = color;
	setDirty (true);
}

void CParamDisplay::setFrameColor (CColor color)
{
	if (color == frameColor)
		return;
	frameColor = color;
	setDirty (true);
}

void CParamDisplay::setShadowColor (CColor color)
{
	if (color == shadowColor)
		return;
	shadowColor = color;
	setDirty (true);
}

void CParamDisplay::setHoriAlign (CHoriTxtAlign hAlign)
{
	if (hAlign == horiTxtAlign)
		return;
	horiTxtAlign = hAlign;
	setDirty (true);
}

void CParamDisplay::setTextInset (const CPoint& p)
{
	if (p == textInset)
		return;
	textInset = p;
	setDirty (true);
}

void CParamDisplay::setStyle (int32_t val)
{
	if (val == displayStyle)
		return;
	displayStyle = val;
	setDirty (true);
}

void CParamDisplay::setRoundRectRadius (const CCoord& radius)
{
	// Radius and frame width mark the view dirty even when the value is unchanged.
	roundRectRadius = radius;
	setDirty (true);
}

void CParamDisplay::setFrameWidth (const CCoord& width)
{
	frameWidth = width;
	setDirty (true);
}

std::string CParamDisplay::valueText () const
{
	char buffer[256] = "";
	// The callback fills the 256-byte buffer; if there is none or it returns false, the value is
	// printed with two decimals, so 0.5 becomes "0.50".
	if (!valueToString || !valueToString (value, buffer, const_cast<CParamDisplay*> (this)))
		std::snprintf (buffer, sizeof (buffer), "%2.2f", static_cast<double> (value));
	return buffer;
}

void CParamDisplay::draw (CDrawContext* context)
{
	if (displayStyle & kNoDrawStyle)
		return;
	drawBack (context);
	drawPlatformText (context, valueText ().c_str ());
	setDirty (false);
}

void CParamDisplay::drawBack (CDrawContext* context, CBitmap* newBack)
{
	context->setDrawMode (kAntiAliasing);
	const CRect rect (getViewSize ());
	// A transparent display skips the fill and the outline but still draws the bitmap.
	if (!getTransparency ())
	{
		context->setFillColor (backColor);
		if (displayStyle & kRoundRectStyle)
		{
			auto path = owned (context->createGraphicsPath ());
			path->addRoundRect (rect, roundRectRadius);
			context->drawGraphicsPath (path, CDrawContext::kPathFilled);
		}
		else
		{
			context->drawRect (rect, kDrawFilled);
		}
		// Any of k3DIn, k3DOut or kNoFrame suppresses the outline, which is a plain rectangle even
		// when the fill is rounded.
		if (!(displayStyle & (k3DIn | k3DOut | kNoFrame)))
		{
			context->setLineWidth (frameWidth);
			context->setFrameColor (frameColor);
			context->drawRect (rect, kDrawStroked);
		}
	}
	// A bitmap passed in replaces the view's own background for this call only.
	if (CBitmap* bitmap = newBack ? newBack : getDrawBackground ())
		bitmap->draw (context, rect);
}

void CParamDisplay::drawPlatformText (CDrawContext* context, UTF8StringPtr string)
{
	drawPlatformText (context, string, getViewSize ());
}

void CParamDisplay::drawPlatformText (CDrawContext* context, UTF8StringPtr string, const CRect& rect)
{
	// Null or empty text and kNoTextStyle draw nothing; the background has already been drawn by
	// the caller.
	if (!string || !*string || (displayStyle & kNoTextStyle))
		return;
	CRect textRect (rect);
	textRect.inset (textInset.x, textInset.y);
	context->setFont (fontID);
	// The shadow goes first, one pixel right and down, so the main text lands on top of it.
	if (displayStyle & kShadowText)
	{
		CRect shadowRect (textRect);
		shadowRect.offset (1., 1.);
		context->setFontColor (shadowColor);
		context->drawString (string, shadowRect, horiTxtAlign, antialias);
	}
	context->setFontColor (fontColor);
	context->drawString (string, textRect, horiTxtAlign, antialias);
}

CTextLabel::CTextLabel (const CRect& rect, UTF8StringPtr txt, CBitmap* bitmap, const int32_t styleFlags)
: CParamDisplay (rect, bitmap, styleFlags)
, labelText (txt)
{}

void CTextLabel::setText (const UTF8String& txt)
{
	// Unchanged text returns early without a repaint.
	if (labelText == txt)
		return;
	labelText = txt;
	setDirty (true);
}

void CTextLabel::draw (CDrawContext* context)
{
	drawBack (context);
	drawPlatformText (context, labelText.get ());
	setDirty (false);
}

} // namespace VSTGUI
