#include "ui/editorfonts.h"

using namespace VSTGUI;

namespace bw3::EditorFonts {

bool useBundleFonts (const std::string& resourceFolder)
{
	const bool regular = registerFontFile ("Tahoma", false, resourceFolder + "/" + kTahomaFile);
	const bool bold = registerFontFile ("Tahoma", true, resourceFolder + "/" + kTahomaBoldFile);
	return regular && bold;
}

// Created on first use and kept as long as the module: the reference each starts with is never
// given back, so no view can delete one, and unloading the module returns their memory.

CFontDesc* stripMenuFont ()
{
	static CFontDesc font ("Arial", 12, kNormalFace);
	return &font;
}

CFontDesc* stripDisplayFont ()
{
	static CFontDesc font ("Arial", 12, kNormalFace);
	return &font;
}

CFontDesc* sequencerCaptionFont ()
{
	static CFontDesc font ("Tahoma", 11, kNormalFace);
	return &font;
}

CFontDesc* settingsTitleFont ()
{
	static CFontDesc font ("TAHOMA", 23, kBoldFace);
	return &font;
}

CFontDesc* settingsCaptionFont ()
{
	static CFontDesc font ("TAHOMA", 20, kNormalFace);
	return &font;
}

CFontDesc* settingsSwitchFont ()
{
	static CFontDesc font ("TAHOMA", 16, kBoldFace);
	return &font;
}

} // namespace bw3::EditorFonts
