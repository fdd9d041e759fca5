#include "ui/editorfonts.h"

using namespace VSTGUI;

namespace EditorFonts {

namespace {
// Created on first use; the reference is never given back, so the font outlives every editor.
CFontDesc* keep (const char* name, CCoord size, int32_t style)
{
	return new CFontDesc (name, size, style);
}
} // namespace

CFontDesc* stripMenuFont ()
{
	static CFontDesc* const font = keep ("Arial", 12, kNormalFace);
	return font;
}

CFontDesc* stripDisplayFont ()
{
	static CFontDesc* const font = keep ("Arial", 12, kNormalFace);
	return font;
}

CFontDesc* sequencerCaptionFont ()
{
	static CFontDesc* const font = keep ("Tahoma", 11, kNormalFace);
	return font;
}

CFontDesc* settingsTitleFont ()
{
	static CFontDesc* const font = keep ("TAHOMA", 23, kBoldFace);
	return font;
}

CFontDesc* settingsCaptionFont ()
{
	static CFontDesc* const font = keep ("TAHOMA", 20, kNormalFace);
	return font;
}

CFontDesc* settingsSwitchFont ()
{
	static CFontDesc* const font = keep ("TAHOMA", 16, kBoldFace);
	return font;
}

} // namespace EditorFonts
