/*
 * Converts between the SDK's zero-terminated UTF-16 TChar strings and UTF-8, in both directions,
 * by way of one Unicode code point at a time. The TChar-to-UTF-8 overloads pair surrogates
 * themselves and encode with appendUtf8. The UTF-8 side is decoded by decodeUtf8 and re-encoded by
 * appendUtf16. Any malformed sequence or lone surrogate becomes U+FFFD instead of ending the
 * conversion. The buffer-writing overload builds the whole UTF-16 string first and then copies as
 * much of it as fits.
 */
#include "stringconvert.h"

namespace VST3 {
namespace StringConvert {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Encodes one code point as one to four bytes. For example, U+00E9 gives 0xC3 0xA9.
void appendUtf8 (std::string& out, char32_t c)
{
	if (c < 0x80)
		out += static_cast<char> (c);
	else if (c < 0x800)
	{
		out += static_cast<char> (0xC0 | (c >> 6));
		out += static_cast<char> (0x80 | (c & 0x3F));
	}
	else if (c < 0x10000)
	{
		out += static_cast<char> (0xE0 | (c >> 12));
		out += static_cast<char> (0x80 | ((c >> 6) & 0x3F));
		out += static_cast<char> (0x80 | (c & 0x3F));
	}
	else
	{
		out += static_cast<char> (0xF0 | (c >> 18));
		out += static_cast<char> (0x80 | ((c >> 12) & 0x3F));
		out += static_cast<char> (0x80 | ((c >> 6) & 0x3F));
		out += static_cast<char> (0x80 | (c & 0x3F));
	}
}

void appendUtf16 (std::u16string& out, char32_t c)
{
	if (c < 0x10000)
		out += static_cast<char16_t> (c);
	else
	{
		// Above the BMP the value is split into a surrogate pair. U+1F600 minus 0x10000 is 0xF600,
		// which gives 0xD83D and 0xDE00.
		c -= 0x10000;
		out += static_cast<char16_t> (0xD800 | (c >> 10));
		out += static_cast<char16_t> (0xDC00 | (c & 0x3FF));
	}
}

// Decodes one code point starting at utf8[i]; advances i past it. Malformed input gives U+FFFD.
char32_t decodeUtf8 (const std::string& utf8, size_t& i)
{
	const auto lead = static_cast<unsigned char> (utf8[i++]);
	int extra = 0;
	char32_t c = 0;
	if (lead < 0x80)
		return lead;
	if ((lead & 0xE0) == 0xC0)
	{
		extra = 1;
		c = lead & 0x1F;
	}
	else if ((lead & 0xF0) == 0xE0)
	{
		extra = 2;
		c = lead & 0x0F;
	}
	else if ((lead & 0xF8) == 0xF0)
	{
		extra = 3;
		c = lead & 0x07;
	}
	else
		return kReplacement;
	for (int k = 0; k < extra; ++k)
	{
		// A missing or non-continuation byte is not consumed, so the next call starts decoding at
		// that byte.
		if (i >= utf8.size () || (static_cast<unsigned char> (utf8[i]) & 0xC0) != 0x80)
			return kReplacement;
		c = (c << 6) | (static_cast<unsigned char> (utf8[i++]) & 0x3F);
	}
	// An overlong form could smuggle a character (a slash, a terminator) past a check on bytes.
	constexpr char32_t kShortestFrom[] = {0, 0x80, 0x800, 0x10000};
	// For example, 0xC0 0xAF decodes to 0x2F, which is below 0x80, so it is rejected. Values past
	// U+10FFFF and surrogate code points are rejected too.
	if (c < kShortestFrom[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
		return kReplacement;
	return c;
}
} // namespace

std::string convert (const Steinberg::Vst::TChar* str, size_t maxCharacters)
{
	std::string out;
	if (!str)
		return out;
	for (size_t i = 0; i < maxCharacters && str[i] != 0; ++i)
	{
		char32_t c = static_cast<char16_t> (str[i]);
		if (c >= 0xD800 && c <= 0xDBFF)
		{
			// The low half is read only inside the limit, so a high surrogate in the last allowed
			// slot becomes U+FFFD.
			const char32_t low = (i + 1 < maxCharacters) ? static_cast<char16_t> (str[i + 1]) : 0;
			if (low >= 0xDC00 && low <= 0xDFFF)
			{
				// For example, 0xD83D followed by 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
				c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
				++i;
			}
			else
				c = kReplacement;
		}
		else if (c >= 0xDC00 && c <= 0xDFFF)
			c = kReplacement;
		appendUtf8 (out, c);
	}
	return out;
}

// With npos as the limit, the loop ends only at the terminating zero.
std::string convert (const Steinberg::Vst::TChar* str) { return convert (str, std::string::npos); }

std::u16string convert (const std::string& utf8)
{
	std::u16string out;
	for (size_t i = 0; i < utf8.size ();)
		appendUtf16 (out, decodeUtf8 (utf8, i));
	return out;
}

bool convert (const std::string& utf8, Steinberg::Vst::TChar* str, size_t maxCharacters)
{
	if (!str || maxCharacters == 0)
		return false;
	const std::u16string utf16 = convert (utf8);
	// Example: maxCharacters 3 and a UTF-16 result of "a" plus one surrogate pair (3 units) gives
	// count 2. That would end on the high half, so count drops to 1, "a" is written and false is
	// returned. The result is true only when nothing was cut.
	size_t count = utf16.size () < maxCharacters ? utf16.size () : maxCharacters - 1;
	// Never cut a surrogate pair in half.
	if (count > 0 && count < utf16.size () && utf16[count - 1] >= 0xD800 && utf16[count - 1] <= 0xDBFF)
		--count;
	for (size_t i = 0; i < count; ++i)
		str[i] = static_cast<Steinberg::Vst::TChar> (utf16[i]);
	str[count] = 0;
	return count == utf16.size ();
}

} // namespace StringConvert
} // namespace VST3
