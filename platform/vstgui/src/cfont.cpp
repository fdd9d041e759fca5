#include "vstgui/lib/cfont.h"

namespace VSTGUI {

CFontDesc::CFontDesc (const UTF8String& fontName, const CCoord& fontSize, const int32_t fontStyle)
: name (fontName)
, size (fontSize)
, style (fontStyle)
{}

namespace {
// The standard fonts live as long as the module, not on the heap: views hold them for the life of
// the module, and a host that unloads the module gets their memory back.
CFontDesc systemFont ("Arial", 12);
CFontDesc normalFontVeryBig ("Arial", 18);
CFontDesc normalFontBig ("Arial", 14);
CFontDesc normalFont ("Arial", 12);
CFontDesc normalFontSmall ("Arial", 11);
CFontDesc normalFontSmaller ("Arial", 10);
CFontDesc normalFontVerySmall ("Arial", 9);
CFontDesc symbolFont ("Symbol", 12);
} // namespace

const CFontRef kSystemFont = &systemFont;
const CFontRef kNormalFontVeryBig = &normalFontVeryBig;
const CFontRef kNormalFontBig = &normalFontBig;
const CFontRef kNormalFont = &normalFont;
const CFontRef kNormalFontSmall = &normalFontSmall;
const CFontRef kNormalFontSmaller = &normalFontSmaller;
const CFontRef kNormalFontVerySmall = &normalFontVerySmall;
const CFontRef kSymbolFont = &symbolFont;

} // namespace VSTGUI
