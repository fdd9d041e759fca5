/*
 * Reads typed numbers in two checks: first the characters, the full consumption of the word and
 * finiteness, then the rule's range, each with its own message. CommandWords splits a line on
 * whitespace and keeps only the first problem, after which number returns nothing, so a chain of
 * reads reports one failure.
 */
#include "app/numbers.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace bw3live {

const NumberRule kTempoRule {"tempo", kMinTempo, kMaxTempo, false, " bpm"};

namespace {

// Plain decimal notation only: strtod would also take "nan", "inf" and hexadecimal.
bool decimalCharacters (const std::string& word, bool whole)
{
	// Whole rules allow only signs and digits, so "1.5" and "1e3" fail for them.
	const char* allowed = whole ? "+-0123456789" : "+-.eE0123456789";
	return !word.empty () && word.find_first_not_of (allowed) == std::string::npos;
}

std::string formatted (double value)
{
	std::ostringstream text;
	// Twelve significant digits, so range ends such as 65535 or 0.5 print in full.
	text.precision (12);
	text << value;
	return text.str ();
}

} // namespace

std::string describeRange (const NumberRule& rule)
{
	return formatted (rule.low) + "-" + formatted (rule.high) + rule.unit;
}

std::optional<double> readNumber (const std::string& word, const NumberRule& rule, std::string& error)
{
	errno = 0;
	char* end = nullptr;
	const double value =
	    rule.whole ? static_cast<double> (std::strtoll (word.c_str (), &end, 10)) : std::strtod (word.c_str (), &end);
	// The parse must reach the terminating zero: "1-2" passes the character check, but parsing
	// stops at '-', so it fails.
	const bool number = decimalCharacters (word, rule.whole) && end && *end == '\0' && std::isfinite (value);
	if (!number)
	{
		error = rule.what + " '" + word + "' is not a " + (rule.whole ? "whole number" : "number") + " (" +
		        describeRange (rule) + ")";
		return std::nullopt;
	}
	// Out of range of the type counts as out of the rule's range.
	if (errno == ERANGE || !(value >= rule.low && value <= rule.high))
	{
		// An overflowing whole number sets ERANGE and is reported here as out of range, not as a
		// non-number.
		error = rule.what + " " + word + " is outside " + describeRange (rule);
		return std::nullopt;
	}
	return value;
}

CommandWords::CommandWords (const std::string& line)
{
	std::istringstream words (line);
	words >> command_;
	for (std::string word; words >> word;)
		arguments_.push_back (word);
}

bool CommandWords::takes (size_t count, const std::string& usage)
{
	if (arguments_.size () == count)
		return true;
	// A later usage problem never replaces the first one recorded.
	if (problem_.empty ())
		problem_ = "usage: " + usage;
	return false;
}

std::optional<double> CommandWords::number (size_t index, const NumberRule& rule)
{
	// Once any problem is recorded, later reads return nothing without a further message.
	if (!problem_.empty () || index >= arguments_.size ())
		return std::nullopt;
	std::string error;
	const auto value = readNumber (arguments_[index], rule, error);
	if (!value)
		problem_ = command_ + ": " + error;
	return value;
}

} // namespace bw3live
