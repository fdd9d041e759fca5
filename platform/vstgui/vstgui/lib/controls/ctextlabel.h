#pragma once

#include "../cstring.h"
#include "cparamdisplay.h"

namespace VSTGUI {

// A CParamDisplay that shows a fixed text instead of its value.
class CTextLabel : public CParamDisplay
{
public:
	CTextLabel (const CRect& size, UTF8StringPtr txt = nullptr, CBitmap* background = nullptr, const int32_t style = 0);
	CTextLabel (const CTextLabel& textLabel) = default;

	virtual void setText (const UTF8String& txt);
	virtual const UTF8String& getText () const { return labelText; }

	void draw (CDrawContext* context) override;

	CLASS_METHODS (CTextLabel, CParamDisplay)

private:
	UTF8String labelText;
};

} // namespace VSTGUI
