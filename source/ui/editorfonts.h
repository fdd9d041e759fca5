#pragma once
// The window's fonts, shared by every editor of the process and kept until it exits. The family
// names are resolved by fontconfig to whatever the system maps them to.

#include "vstgui/lib/cfont.h"

namespace EditorFonts {

VSTGUI::CFontDesc* stripMenuFont ();        // "Arial" 12, effect drop-downs
VSTGUI::CFontDesc* stripDisplayFont ();     // "Arial" 12, value displays
VSTGUI::CFontDesc* sequencerCaptionFont (); // "Tahoma" 11
VSTGUI::CFontDesc* settingsTitleFont ();    // "TAHOMA" 23 bold
VSTGUI::CFontDesc* settingsCaptionFont ();  // "TAHOMA" 20
VSTGUI::CFontDesc* settingsSwitchFont ();   // "TAHOMA" 16 bold

} // namespace EditorFonts
