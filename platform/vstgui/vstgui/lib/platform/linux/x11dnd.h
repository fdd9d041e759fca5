#pragma once

#include <string>
#include <vector>

namespace VSTGUI {
namespace X11 {

// Decodes "%xx" escapes; malformed escapes stay as they are.
std::string percentDecode (const std::string& text);
// The local file paths in a text/uri-list (XDND file drops): "file:" URIs of this host only.
std::vector<std::string> filePathsFromUriList (const std::string& uriList);

} // namespace X11
} // namespace VSTGUI
