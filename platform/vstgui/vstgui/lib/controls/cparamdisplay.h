/*
 * Declares a control that draws its value as text. The font and the text, back, frame and shadow
 * colours are kept with alignment, inset, corner radius and frame width, each with a setter and a
 * getter. displayStyle holds style bits that combine. A ValueToStringFunction receives the value,
 * a fixed 256-char buffer for UTF-8 text and the display, and returns a bool.
 */
#pragma once

#include "../ccolor.h"
#include "../cfont.h"
#include "ccontrol.h"

#include <functional>
#include <string>

namespace VSTGUI {

// Shows the control's value as text over a background colour and frame.
class CParamDisplay : public CControl
{
public:
	// Each style is its own bit, so styles combine with bitwise or into one int: k3DIn | kNoFrame
	// is 8 | 16384 = 16392.
	enum Style
	{
		kShadowText = 1 << 2,
		k3DIn = 1 << 3,
		k3DOut = 1 << 4,
		kNoTextStyle = 1 << 11,
		kNoDrawStyle = 1 << 12,
		kRoundRectStyle = 1 << 13,
		kNoFrame = 1 << 14
	};
	using ValueToStringFunction = std::function<bool (float value, char utf8String[256], CParamDisplay* display)>;

	// A style of 0 sets no style bit.
	CParamDisplay (const CRect& size, CBitmap* background = nullptr, int32_t style = 0);
	CParamDisplay (const CParamDisplay& v);
	~CParamDisplay () noexcept override;

	virtual void setFont (CFontRef fontID);
	CFontRef getFont () const { return fontID; }
	virtual void setFontColor (CColor color);
	CColor getFontColor () const { return fontColor; }
	virtual void setBackColor (CColor color);
	CColor getBackColor () const { return backColor; }
	virtual void setFrameColor (CColor color);
	CColor getFrameColor () const { return frameColor; }
	virtual void setShadowColor (CColor color);
	CColor getShadowColor () const { return shadowColor; }
	virtual void setHoriAlign (CHoriTxtAlign hAlign);
	CHoriTxtAlign getHoriAlign () const { return horiTxtAlign; }
	virtual void setTextInset (const CPoint& p);
	CPoint getTextInset () const { return textInset; }
	virtual void setStyle (int32_t val);
	int32_t getStyle () const { return displayStyle; }
	virtual void setAntialias (bool state) { antialias = state; }
	bool getAntialias () const { return antialias; }
	virtual void setRoundRectRadius (const CCoord& radius);
	CCoord getRoundRectRadius () const { return roundRectRadius; }
	virtual void setFrameWidth (const CCoord& width);
	CCoord getFrameWidth () const { return frameWidth; }
	// Replaces any earlier function with a copy of f.
	void setValueToStringFunction (const ValueToStringFunction& f) { valueToString = f; }

	void draw (CDrawContext* context) override;

	CLASS_METHODS (CParamDisplay, CControl)

protected:
	virtual void drawBack (CDrawContext* context, CBitmap* newBack = nullptr);
	virtual void drawPlatformText (CDrawContext* context, UTF8StringPtr string);
	virtual void drawPlatformText (CDrawContext* context, UTF8StringPtr string, const CRect& size);
	std::string valueText () const;

private:
	ValueToStringFunction valueToString;
	CHoriTxtAlign horiTxtAlign {kCenterText};
	// displayStyle and fontID have no in-class initializer, unlike the other fields here, so their
	// values depend on the constructors.
	int32_t displayStyle;
	CFontRef fontID;
	// Unless set otherwise, text is white on black with a black frame one unit wide and a corner
	// radius of 6.
	CColor fontColor {kWhiteCColor};
	CColor backColor {kBlackCColor};
	CColor frameColor {kBlackCColor};
	CColor shadowColor {kRedCColor};
	CPoint textInset {0., 0.};
	CCoord roundRectRadius {6.};
	CCoord frameWidth {1.};
	bool antialias {true};
};

} // namespace VSTGUI
