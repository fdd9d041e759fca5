/*
 * Checks VST3::StringConvert::convert in both directions between UTF-16 and UTF-8. Well-formed
 * text, including text outside the basic plane, converts unchanged. Each malformed UTF-8 sequence
 * and each unpaired surrogate becomes one U+FFFD, and the text after it survives. The conversions
 * also stop at a given length and write into a fixed TChar buffer: they truncate there without
 * splitting a surrogate pair and report whether the whole text fit.
 */
#include "stringconvert.h"

#include <gtest/gtest.h>

namespace {

using Steinberg::Vst::TChar;

// Views a u16string's units as TChar. The pointer is valid only while the string lives, which the
// case arrays and named locals ensure.
const TChar* chars (const std::u16string& s) { return reinterpret_cast<const TChar*> (s.c_str ()); }

TEST (StringConvert, Utf16ToUtf8)
{
	const struct
	{
		std::u16string utf16;
		std::string utf8;
	} cases[] = {
	    {u"Renoise", "Renoise"},
	    {u"size 150% ", "size 150% "},
	    {u"Gr\u00fc\u00dfe \u20ac", "Gr\xc3\xbc\xc3\x9f"
	                                "e \xe2\x82\xac"},
	    {u"\U0001F3B5", "\xf0\x9f\x8e\xb5"},
	    {std::u16string (1, char16_t (0xD800)) + u"x", "\xef\xbf\xbdx"}, // lone high surrogate
	    {std::u16string (1, char16_t (0xDC00)), "\xef\xbf\xbd"},         // lone low surrogate
	};
	for (const auto& c : cases)
		EXPECT_EQ (VST3::StringConvert::convert (chars (c.utf16)), c.utf8);
	// A null pointer converts to an empty string.
	EXPECT_EQ (VST3::StringConvert::convert (static_cast<const TChar*> (nullptr)), "");
}

TEST (StringConvert, StopsAtTheGivenLength)
{
	const std::u16string name = u"Bitwig Studio";
	// The length counts UTF-16 units: 6 keeps the first six characters.
	EXPECT_EQ (VST3::StringConvert::convert (chars (name), 6), "Bitwig");
}

TEST (StringConvert, Utf8ToUtf16ReplacesMalformedInput)
{
	EXPECT_EQ (VST3::StringConvert::convert (std::string ("a\xc3\xa9")), u"a\u00e9");
	EXPECT_EQ (VST3::StringConvert::convert (std::string ("\xf0\x9f\x8e\xb5")), u"\U0001F3B5");
	EXPECT_EQ (VST3::StringConvert::convert (std::string ("\xc3")), u"\uFFFD");
	EXPECT_EQ (VST3::StringConvert::convert (std::string ("\xff!")), u"\uFFFD!");
	EXPECT_EQ (VST3::StringConvert::convert (std::string ("\xed\xa0\x80")), u"\uFFFD"); // encoded surrogate
}

// Each malformed sequence becomes one U+FFFD and the text after it survives.
TEST (StringConvert, Utf8ToUtf16MalformedSequences)
{
	// Each case carries a reason that is printed when it fails.
	const struct
	{
		const char* why;
		std::string utf8;
		std::u16string utf16;
	} cases[] = {
	    {"truncated two-byte at the end", "ab\xc3", u"ab\uFFFD"},
	    {"truncated three-byte before ASCII", "\xe2\x82x", u"\uFFFDx"},
	    {"truncated four-byte before a valid one", "\xf0\x9f\xc3\xa9", u"\uFFFD\u00e9"},
	    {"lone continuation byte",
	     "a\x80"
	     "b",
	     u"a\uFFFDb"},
	    {"overlong slash", "\xc0\xaf/", u"\uFFFD/"},
	    {"overlong NUL", std::string ("\xc0\x80", 2), u"\uFFFD"},
	    {"overlong three-byte", "\xe0\x80\xaf", u"\uFFFD"},
	    {"overlong four-byte", "\xf0\x82\x82\xac", u"\uFFFD"},
	    {"beyond U+10FFFF", "\xf4\x90\x80\x80", u"\uFFFD"},
	    {"encoded low surrogate", "\xed\xb0\x80z", u"\uFFFDz"},
	    {"smallest of each length", "\xc2\x80\xe0\xa0\x80\xf0\x90\x80\x80", u"\u0080\u0800\U00010000"},
	    {"largest code point", "\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
	};
	for (const auto& c : cases)
		EXPECT_EQ (VST3::StringConvert::convert (c.utf8), c.utf16) << c.why;
}

// Surrogates that do not pair up each become one U+FFFD, wherever they stand.
TEST (StringConvert, Utf16ToUtf8UnpairedSurrogates)
{
	const struct
	{
		const char* why;
		std::u16string utf16;
		std::string utf8;
	} cases[] = {
	    {"two high surrogates then a pair", {0xD83C, 0xD83C, 0xDFB5}, "\xef\xbf\xbd\xf0\x9f\x8e\xb5"},
	    {"low before high", {0xDFB5, 0xD83C}, "\xef\xbf\xbd\xef\xbf\xbd"},
	    {"high at the end", {u'a', 0xDBFF}, "a\xef\xbf\xbd"},
	};
	for (const auto& c : cases)
		EXPECT_EQ (VST3::StringConvert::convert (chars (c.utf16)), c.utf8) << c.why;
	// A pair cut by the capacity is not joined with what lies beyond it.
	const std::u16string pair = {u'a', 0xD83C, 0xDFB5};
	// A capacity of 2 keeps 'a' and the high surrogate only. That surrogate, left alone, becomes
	// U+FFFD.
	EXPECT_EQ (VST3::StringConvert::convert (chars (pair), 2), "a\xef\xbf\xbd");
}

TEST (StringConvert, IntoAFixedBufferTruncatesWithoutSplittingAPair)
{
	TChar buffer[4] = {1, 1, 1, 1};
	// Three characters and the terminator fill four units exactly, so the call reports success.
	EXPECT_TRUE (VST3::StringConvert::convert ("abc", buffer, 4));
	EXPECT_EQ (std::u16string (reinterpret_cast<const char16_t*> (buffer)), u"abc");

	// The four-byte character needs two units, and with the terminator that comes to five. The
	// pair is dropped whole, "ab" is kept, and the call reports the cut.
	EXPECT_FALSE (VST3::StringConvert::convert ("ab\xf0\x9f\x8e\xb5", buffer, 4));
	EXPECT_EQ (std::u16string (reinterpret_cast<const char16_t*> (buffer)), u"ab");

	// A zero capacity holds nothing, not even a terminator, and is refused.
	EXPECT_FALSE (VST3::StringConvert::convert ("abc", buffer, 0));
}

} // namespace
