/*
 * Formats a normalized value as a truncated whole percent: 0.507 gives "50%".
 */
#include "ui/paneltext.h"

#include <cstdio>

namespace bw3::PanelText {

std::string percent (float value)
{
	char text[16];
	std::snprintf (text, sizeof (text), "%d%%", static_cast<int> (100.f * value));
	return text;
}

} // namespace bw3::PanelText
