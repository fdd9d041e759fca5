#pragma once

#include "cstring.h"
#include "vstguibase.h"

namespace VSTGUI {

// A font description: family, size in pixels and style (CTxtFace bits).
class CFontDesc : public CBaseObject
{
public:
	CFontDesc (const UTF8String& name = "", const CCoord& size = 0, const int32_t style = 0);
	CFontDesc (const CFontDesc& font) = default;
	~CFontDesc () noexcept override = default;

	const UTF8String& getName () const { return name; }
	const CCoord& getSize () const { return size; }
	const int32_t& getStyle () const { return style; }

	virtual void setName (const UTF8String& newName) { name = newName; }
	virtual void setSize (CCoord newSize) { size = newSize; }
	virtual void setStyle (int32_t newStyle) { style = newStyle; }

	bool operator== (const CFontDesc& f) const { return name == f.name && size == f.size && style == f.style; }
	bool operator!= (const CFontDesc& f) const { return !(*this == f); }

	CLASS_METHODS (CFontDesc, CBaseObject)

private:
	UTF8String name;
	CCoord size;
	int32_t style;
};

// Shared fonts; they live until the process exits.
extern const CFontRef kSystemFont;
extern const CFontRef kNormalFontVeryBig;
extern const CFontRef kNormalFontBig;
extern const CFontRef kNormalFont;
extern const CFontRef kNormalFontSmall;
extern const CFontRef kNormalFontSmaller;
extern const CFontRef kNormalFontVerySmall;
extern const CFontRef kSymbolFont;

} // namespace VSTGUI
