#pragma once

#include "cstring.h"
#include "vstguibase.h"

#include <string>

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

// Font files of this module: text in a registered family (any letter case) and weight is drawn
// with the file's face instead of the one the system's font configuration picks, without changing
// that configuration. Registering loads the file at once; false (and no change) when it cannot be
// loaded. The faces are shared by every frame of the module and kept until it is unloaded.
bool registerFontFile (const UTF8String& family, bool bold, const std::string& path);
// Back to the system's fonts for every family.
void unregisterFontFiles ();
// The file drawn for a family and weight; empty when the system's fonts are used.
std::string registeredFontFile (const UTF8String& family, bool bold);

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
