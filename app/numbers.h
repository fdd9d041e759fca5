#pragma once
// Numbers a user types (keyboard commands, command-line options): taken only when the whole word is
// one finite number inside the allowed range; otherwise a reason that names the range.

#include <optional>
#include <string>
#include <vector>

namespace bw3live {

struct NumberRule
{
	std::string what; // "tempo", "parameter id"
	double low = 0.0;
	double high = 0.0;
	bool whole = false;
	std::string unit; // " bpm"
};

constexpr double kMinTempo = 1.0;
constexpr double kMaxTempo = 999.0;
extern const NumberRule kTempoRule;

// The number in `word`, or nothing and `error` saying what is wrong and what is allowed.
std::optional<double> readNumber (const std::string& word, const NumberRule& rule, std::string& error);
// "1-999 bpm"
std::string describeRange (const NumberRule& rule);

// A command line split into words: the command and its arguments, read by rules; the first
// problem is kept for the user.
class CommandWords
{
public:
	explicit CommandWords (const std::string& line);

	const std::string& command () const { return command_; }
	// True when there are exactly `count` arguments; else the problem is the command's usage.
	bool takes (size_t count, const std::string& usage);
	// Argument `index` by `rule`; nothing when it breaks the rule or an earlier one failed.
	std::optional<double> number (size_t index, const NumberRule& rule);
	const std::string& word (size_t index) const { return arguments_[index]; }
	size_t count () const { return arguments_.size (); }
	const std::string& problem () const { return problem_; }

private:
	std::string command_;
	std::vector<std::string> arguments_;
	std::string problem_;
};

} // namespace bw3live
