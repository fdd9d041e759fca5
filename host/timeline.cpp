/*
 * Parses timeline text with one event per line: a beat, a command and its arguments, where '#'
 * starts a comment. Each non-empty line goes through LineParser, which checks the argument count,
 * numbers and ranges, then fills a TimelineEvent or an error naming the line. parseTimeline
 * collects every error instead of stopping at the first, and only when there are none replaces the
 * timeline's events, stably sorted by beat. describe turns an event back into readable text.
 */
#include "host/timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace bw3host {
namespace {

// Bounds for step edits, inclusive from 0: loop slots 0-3, tracks 0-3, steps 0-15.
constexpr int kLoopSlots = 4;
constexpr int kTracks = 4;
constexpr int kSteps = 16;
constexpr double kMaxTempo = 999.0;

// Numbers must be whole tokens: "1.5x" is an error, not 1.5.
bool toNumber (const std::string& token, double& value)
{
	if (token.empty ())
		return false;
	char* end = nullptr;
	// end must reach the terminator, so trailing text fails; isfinite turns away "inf" and "nan",
	// which strtod accepts.
	value = std::strtod (token.c_str (), &end);
	return end && *end == '\0' && std::isfinite (value);
}

bool toInteger (const std::string& token, long long& value)
{
	double number = 0.0;
	// Rejecting '.', 'e' and 'E' turns away "2.0" and "1e3" even though both are whole, while
	// strtod still reads "0x10" as 16.
	if (!toNumber (token, number) || number != std::floor (number) || token.find_first_of (".eE") != std::string::npos)
		return false;
	value = static_cast<long long> (number);
	return true;
}

class LineParser
{
public:
	LineParser (std::vector<std::string> tokens, int line)
	: tokens_ (std::move (tokens))
	, line_ (line)
	{}

	// Only called with at least one token, because parseTimeline skips empty lines, so tokens_[0]
	// is always the beat.
	bool parse (TimelineEvent& event, std::string& error)
	{
		event.line = line_;
		// Negative beats are refused, so "-1 play" fails here.
		if (!toNumber (tokens_[0], event.beat) || event.beat < 0.0)
			return fail ("'" + tokens_[0] + "' is not a beat (a number of quarter notes, 0 or more)", error);
		if (tokens_.size () < 2)
			return fail ("a command must follow the beat", error);
		const std::string& command = tokens_[1];
		if (command == "play")
			return expectArguments (0, error) && set (event, TimelineEvent::Kind::kPlay);
		if (command == "stop")
			return expectArguments (0, error) && set (event, TimelineEvent::Kind::kStop);
		if (command == "jump")
			return expectArguments (1, error) && number (2, "jump target", event.first, error) &&
			       set (event, TimelineEvent::Kind::kJump);
		if (command == "cycle")
			return parseCycle (event, error);
		if (command == "param")
			return parseParam (event, error);
		if (command == "step")
			return parseStep (event, error);
		// Tempo must lie between 1 and kMaxTempo, both included.
		if (command == "tempo")
			return expectArguments (1, error) && number (2, "tempo", event.first, error) &&
			       range (event.first, 1.0, kMaxTempo, "tempo", error) && set (event, TimelineEvent::Kind::kTempo);
		return fail ("unknown command '" + command + "' (play, stop, jump, cycle, param, step, tempo)", error);
	}

private:
	bool fail (const std::string& reason, std::string& error) const
	{
		error = "line " + std::to_string (line_) + ": " + reason;
		return false;
	}

	bool set (TimelineEvent& event, TimelineEvent::Kind kind) const
	{
		event.kind = kind;
		return true;
	}

	// Counts the tokens after the beat and the command; parse has already made sure both exist, so
	// the subtraction cannot wrap.
	bool expectArguments (size_t count, std::string& error) const
	{
		const size_t given = tokens_.size () - 2;
		if (given == count)
			return true;
		return fail ("'" + tokens_[1] + "' takes " + std::to_string (count) + " argument" + (count == 1 ? "" : "s") +
		                 ", got " + std::to_string (given),
		             error);
	}

	bool number (size_t index, const std::string& what, double& value, std::string& error) const
	{
		if (toNumber (tokens_[index], value))
			return true;
		return fail (what + " '" + tokens_[index] + "' is not a number", error);
	}

	// Errors quote the token as it was typed, not the converted value.
	bool integer (size_t index, const std::string& what, long long low, long long high, long long& value,
	              std::string& error) const
	{
		if (!toInteger (tokens_[index], value))
			return fail (what + " '" + tokens_[index] + "' is not a whole number", error);
		if (value < low || value > high)
			return fail (what + " " + tokens_[index] + " is outside " + std::to_string (low) + "-" +
			                 std::to_string (high),
			             error);
		return true;
	}

	bool range (double value, double low, double high, const std::string& what, std::string& error) const
	{
		if (value >= low && value <= high)
			return true;
		std::ostringstream text;
		text << what << " " << value << " is outside " << low << "-" << high;
		return fail (text.str (), error);
	}

	bool parseCycle (TimelineEvent& event, std::string& error) const
	{
		// "cycle off" is tried first; any other cycle line with one argument goes on to the
		// two-argument check and fails there, so "4 cycle 8" reports 2 arguments needed and 1
		// given.
		if (tokens_.size () == 3 && tokens_[2] == "off")
			return set (event, TimelineEvent::Kind::kCycleOff);
		if (!expectArguments (2, error) || !number (2, "cycle start", event.first, error) ||
		    !number (3, "cycle end", event.second, error))
			return false;
		// A start equal to the end is refused too, so "4 cycle 8 8" fails.
		if (event.first < 0.0 || event.second <= event.first)
			return fail ("a cycle needs 0 <= start < end", error);
		return set (event, TimelineEvent::Kind::kCycle);
	}

	bool parseParam (TimelineEvent& event, std::string& error) const
	{
		long long id = 0;
		// The id is kept within 0 to 0x7FFFFFFF before the cast to uint32, so the cast leaves the
		// value unchanged.
		if (!expectArguments (2, error) || !integer (2, "parameter id", 0, 0x7FFFFFFF, id, error) ||
		    !number (3, "value", event.first, error) || !range (event.first, 0.0, 1.0, "value", error))
			return false;
		event.parameterId = static_cast<std::uint32_t> (id);
		return set (event, TimelineEvent::Kind::kParam);
	}

	bool parseStep (TimelineEvent& event, std::string& error) const
	{
		long long loop = 0;
		long long track = 0;
		long long step = 0;
		if (!expectArguments (4, error) || !integer (2, "loop slot", 0, kLoopSlots - 1, loop, error) ||
		    !integer (3, "track", 0, kTracks - 1, track, error) || !integer (4, "step", 0, kSteps - 1, step, error) ||
		    !number (5, "value", event.first, error) || !range (event.first, 0.0, 1.0, "value", error))
			return false;
		event.loop = static_cast<std::int32_t> (loop);
		event.track = static_cast<std::int32_t> (track);
		event.step = static_cast<std::int32_t> (step);
		return set (event, TimelineEvent::Kind::kStep);
	}

	std::vector<std::string> tokens_;
	int line_;
};

std::vector<std::string> tokensOf (const std::string& line)
{
	// Everything from the first '#' on is dropped, so a line of only a comment or blanks yields no
	// tokens.
	const std::string code = line.substr (0, line.find ('#'));
	std::istringstream words (code);
	std::vector<std::string> tokens;
	for (std::string word; words >> word;)
		tokens.push_back (word);
	return tokens;
}

} // namespace

bool parseTimeline (const std::string& text, Timeline& timeline, std::vector<std::string>& errors)
{
	std::vector<TimelineEvent> events;
	std::istringstream lines (text);
	int lineNumber = 0;
	// Errors are added to the caller's list, and failure is judged by growth from errorsBefore, so
	// entries already in the list do not make this parse fail.
	const size_t errorsBefore = errors.size ();
	for (std::string line; std::getline (lines, line);)
	{
		++lineNumber;
		std::vector<std::string> tokens = tokensOf (line);
		if (tokens.empty ())
			continue;
		TimelineEvent event;
		std::string error;
		if (LineParser (std::move (tokens), lineNumber).parse (event, error))
			events.push_back (event);
		else
			errors.push_back (error);
	}
	// On any error the timeline is left untouched, including the events of lines that did parse.
	if (errors.size () != errorsBefore)
		return false;
	// The sort is stable, so two events on the same beat stay in the order they were written.
	std::stable_sort (events.begin (), events.end (),
	                  [] (const TimelineEvent& a, const TimelineEvent& b) { return a.beat < b.beat; });
	timeline.events = std::move (events);
	return true;
}

bool readTimeline (const std::string& path, Timeline& timeline, std::vector<std::string>& errors)
{
	// A file that cannot be opened adds one error and leaves the timeline as it was; otherwise the
	// whole text is parsed at once.
	std::ifstream file (path);
	if (!file)
	{
		errors.push_back ("cannot open '" + path + "'");
		return false;
	}
	std::ostringstream text;
	text << file.rdbuf ();
	return parseTimeline (text.str (), timeline, errors);
}

std::string describe (const TimelineEvent& event)
{
	std::ostringstream text;
	text << "beat " << event.beat << ": ";
	// Numbers use the stream's default formatting, so 120 prints as 120 and 0.25 as 0.25.
	switch (event.kind)
	{
		case TimelineEvent::Kind::kPlay: text << "play"; break;
		case TimelineEvent::Kind::kStop: text << "stop"; break;
		case TimelineEvent::Kind::kJump: text << "jump to beat " << event.first; break;
		case TimelineEvent::Kind::kCycle: text << "cycle " << event.first << "-" << event.second; break;
		case TimelineEvent::Kind::kCycleOff: text << "cycle off"; break;
		case TimelineEvent::Kind::kParam: text << "parameter " << event.parameterId << " = " << event.first; break;
		case TimelineEvent::Kind::kStep:
			text << "step edit loop " << event.loop << " track " << event.track << " step " << event.step << " = "
			     << event.first;
			break;
		case TimelineEvent::Kind::kTempo: text << "tempo " << event.first << " bpm"; break;
	}
	return text.str ();
}

} // namespace bw3host
