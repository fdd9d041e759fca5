#pragma once

#include <functional>
#include <string>

// Opens web addresses in the user's default application. The opener is replaceable so that tests
// can see which address a control asks for without launching anything.
namespace bw3::UrlOpener {

using Function = std::function<bool (const std::string& url)>;

// Asks the current opener to open url; false for an empty address or one that could pass for an
// option of the opener program.
bool open (const std::string& url);

// Installs another opener; an empty function restores the desktop's. Returns the previous one.
Function replace (Function opener);

// Starts program with url as its only argument, without a shell and without waiting for it. The
// program inherits none of the host's descriptors (0-2 are /dev/null), signal mask or ignored
// signals, and runs in a session of its own. False when it cannot be found or started.
bool launchDetached (const std::string& program, const std::string& url);

// The desktop's standard opener ("xdg-open").
bool openWithDesktop (const std::string& url);

} // namespace bw3::UrlOpener
