#pragma once
// The addresses behind the web link and the help button.

#include <string>

namespace bw3::EditorLinks {

// The vendor's web site, set when the plug-in is built.
std::string vendorAddress ();
// "https://www.example.audio" → "WWW.EXAMPLE.AUDIO"
std::string displayText (const std::string& address);
// The user manual: the build's setting, or the manual in the bundle's resources.
std::string manualAddress ();
// A local path as a file:// address.
std::string fileAddress (const std::string& path);

} // namespace bw3::EditorLinks
