#include "stringconvert.h"

#include <gtest/gtest.h>

namespace {

using Steinberg::Vst::TChar;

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
	EXPECT_EQ (VST3::StringConvert::convert (static_cast<const TChar*> (nullptr)), "");
}

TEST (StringConvert, StopsAtTheGivenLength)
{
	const std::u16string name = u"Bitwig Studio";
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

TEST (StringConvert, IntoAFixedBufferTruncatesWithoutSplittingAPair)
{
	TChar buffer[4] = {1, 1, 1, 1};
	EXPECT_TRUE (VST3::StringConvert::convert ("abc", buffer, 4));
	EXPECT_EQ (std::u16string (reinterpret_cast<const char16_t*> (buffer)), u"abc");

	EXPECT_FALSE (VST3::StringConvert::convert ("ab\xf0\x9f\x8e\xb5", buffer, 4));
	EXPECT_EQ (std::u16string (reinterpret_cast<const char16_t*> (buffer)), u"ab");

	EXPECT_FALSE (VST3::StringConvert::convert ("abc", buffer, 0));
}

} // namespace
