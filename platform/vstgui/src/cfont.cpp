#include "vstgui/lib/cfont.h"

namespace VSTGUI {

CFontDesc::CFontDesc (const UTF8String& fontName, const CCoord& fontSize, const int32_t fontStyle)
: name (fontName), size (fontSize), style (fontStyle)
{
}

// Never released: views keep pointers to these for the life of the process.
const CFontRef kSystemFont = new CFontDesc ("Arial", 12);
const CFontRef kNormalFontVeryBig = new CFontDesc ("Arial", 18);
const CFontRef kNormalFontBig = new CFontDesc ("Arial", 14);
const CFontRef kNormalFont = new CFontDesc ("Arial", 12);
const CFontRef kNormalFontSmall = new CFontDesc ("Arial", 11);
const CFontRef kNormalFontSmaller = new CFontDesc ("Arial", 10);
const CFontRef kNormalFontVerySmall = new CFontDesc ("Arial", 9);
const CFontRef kSymbolFont = new CFontDesc ("Symbol", 12);

} // namespace VSTGUI
