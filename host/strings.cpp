/*
 * Writes each of the 16 TUID bytes as two uppercase hex digits, in array order.
 */
#include "host/strings.h"

#include <cstdio>

namespace bw3host {

std::string toHex (const Steinberg::TUID id)
{
	std::string out;
	char digits[3];
	for (int i = 0; i < 16; ++i)
	{
		std::snprintf (digits, sizeof digits, "%02X", static_cast<unsigned char> (id[i]));
		out += digits;
	}
	return out;
}

} // namespace bw3host
