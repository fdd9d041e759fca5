/*
 * Builds the link addresses from build-time settings. The vendor site is returned as given, and
 * its display form has no scheme or trailing slashes and is in capitals. The manual is either the
 * build's address or a percent-escaped file address in the resource folder.
 */
#include "ui/editorlinks.h"

#include "vstgui/lib/cresourcedescription.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#ifndef BW3_VENDOR_WEB_ADDRESS
#error "BW3_VENDOR_WEB_ADDRESS is set by the build"
#endif
#ifndef BW3_MANUAL_ADDRESS
#error "BW3_MANUAL_ADDRESS is set by the build"
#endif

namespace bw3::EditorLinks {

std::string vendorAddress () { return BW3_VENDOR_WEB_ADDRESS; }

std::string displayText (const std::string& address)
{
	std::string text = address;
	const auto scheme = text.find ("://");
	if (scheme != std::string::npos)
		text.erase (0, scheme + 3);
	while (!text.empty () && text.back () == '/')
		text.pop_back ();
	std::transform (text.begin (), text.end (), text.begin (),
	                [] (unsigned char c) { return static_cast<char> (std::toupper (c)); });
	return text;
}

std::string fileAddress (const std::string& path)
{
	std::string address = "file://";
	for (const unsigned char c : path)
	{
		if (std::isalnum (c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
		{
			address += static_cast<char> (c);
			continue;
		}
		// Any other byte, UTF-8 bytes included, becomes %XX with two uppercase hex digits; a space
		// gives %20.
		char escaped[4];
		std::snprintf (escaped, sizeof (escaped), "%%%02X", c);
		address += escaped;
	}
	return address;
}

std::string manualAddress ()
{
	const std::string configured = BW3_MANUAL_ADDRESS;
	if (!configured.empty ())
		return configured;
	return fileAddress (VSTGUI::getResourcePath () + "/manual.html");
}

} // namespace bw3::EditorLinks
