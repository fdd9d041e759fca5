#pragma once
// The window's fonts, shared by every editor of the process and kept until it exits. "Tahoma" is
// drawn with the bundle's face of the same metrics where the bundle has it; the other family
// names are resolved by fontconfig to whatever the system maps them to.

#include "vstgui/lib/cfont.h"

#include <string>

namespace bw3::EditorFonts {

// The faces that stand in for "Tahoma", in the bundle's resources.
inline constexpr const char* kTahomaFile = "tahoma.ttf";
inline constexpr const char* kTahomaBoldFile = "tahomabd.ttf";

// Draws "Tahoma" (any letter case) with the faces in resourceFolder, for this module alone; where
// they are missing, text keeps the system's fonts. Returns whether both faces are in use.
bool useBundleFonts (const std::string& resourceFolder);

VSTGUI::CFontDesc* stripMenuFont ();        // "Arial" 12, effect drop-downs
VSTGUI::CFontDesc* stripDisplayFont ();     // "Arial" 12, value displays
VSTGUI::CFontDesc* sequencerCaptionFont (); // "Tahoma" 11
VSTGUI::CFontDesc* settingsTitleFont ();    // "TAHOMA" 23 bold
VSTGUI::CFontDesc* settingsCaptionFont ();  // "TAHOMA" 20
VSTGUI::CFontDesc* settingsSwitchFont ();   // "TAHOMA" 16 bold

} // namespace bw3::EditorFonts
