#include "host/strings.h"

#include <cstdio>

namespace bw3host {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8 (std::string& out, char32_t code)
{
	if (code < 0x80)
	{
		out += static_cast<char> (code);
	}
	else if (code < 0x800)
	{
		out += static_cast<char> (0xC0 | (code >> 6));
		out += static_cast<char> (0x80 | (code & 0x3F));
	}
	else if (code < 0x10000)
	{
		out += static_cast<char> (0xE0 | (code >> 12));
		out += static_cast<char> (0x80 | ((code >> 6) & 0x3F));
		out += static_cast<char> (0x80 | (code & 0x3F));
	}
	else
	{
		out += static_cast<char> (0xF0 | (code >> 18));
		out += static_cast<char> (0x80 | ((code >> 12) & 0x3F));
		out += static_cast<char> (0x80 | ((code >> 6) & 0x3F));
		out += static_cast<char> (0x80 | (code & 0x3F));
	}
}

bool isHighSurrogate (char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool isLowSurrogate (char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

} // namespace

std::string toUtf8 (const Steinberg::Vst::TChar* text, size_t capacity)
{
	std::string out;
	if (!text)
		return out;
	for (size_t i = 0; i < capacity && text[i] != 0; ++i)
	{
		const char16_t unit = text[i];
		if (isHighSurrogate (unit) && i + 1 < capacity && isLowSurrogate (text[i + 1]))
		{
			const char32_t code = 0x10000 + ((char32_t (unit) - 0xD800) << 10) + (char32_t (text[i + 1]) - 0xDC00);
			appendUtf8 (out, code);
			++i;
		}
		else if (isHighSurrogate (unit) || isLowSurrogate (unit))
		{
			appendUtf8 (out, kReplacement);
		}
		else
		{
			appendUtf8 (out, unit);
		}
	}
	return out;
}

std::u16string toUtf16 (const std::string& utf8)
{
	std::u16string out;
	size_t i = 0;
	while (i < utf8.size ())
	{
		const auto lead = static_cast<unsigned char> (utf8[i]);
		const size_t length = lead < 0x80           ? 1
		                      : (lead >> 5) == 0x6  ? 2
		                      : (lead >> 4) == 0xE  ? 3
		                      : (lead >> 3) == 0x1E ? 4
		                                            : 0;
		if (length == 0 || i + length > utf8.size ())
		{
			out += static_cast<char16_t> (kReplacement);
			++i;
			continue;
		}
		char32_t code = length == 1 ? lead : lead & (0x7F >> length);
		for (size_t k = 1; k < length; ++k)
			code = (code << 6) | (static_cast<unsigned char> (utf8[i + k]) & 0x3F);
		if (code >= 0x10000)
		{
			code -= 0x10000;
			out += static_cast<char16_t> (0xD800 + (code >> 10));
			out += static_cast<char16_t> (0xDC00 + (code & 0x3FF));
		}
		else
		{
			out += static_cast<char16_t> (code);
		}
		i += length;
	}
	return out;
}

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
