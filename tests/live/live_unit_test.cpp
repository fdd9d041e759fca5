// Parts of brindlewave3-live that need no JACK server: typed numbers, the master's timebase and
// the options.

#include "app/numbers.h"
#include "app/options.h"
#include "app/timebase.h"

#include <gtest/gtest.h>

#include <jack/jack.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using bw3live::CommandWords;
using bw3live::MasterTimebase;
using bw3live::NumberRule;

// The fourth field sets whether only whole numbers are taken: with it true, "1.5" is refused for
// ids, while kValue, with it false, takes "0.5"; kChannel's range starts at 1, so 0 is refused.
const NumberRule kIds {"parameter id", 0.0, 66.0, true, ""};
const NumberRule kValue {"value", 0.0, 1.0, false, ""};
const NumberRule kChannel {"MIDI channel", 1.0, 16.0, true, ""};

TEST (LiveNumbers, OnlyWholeWordsInsideTheRangeAreTaken)
{
	struct Case
	{
		const char* word;
		const NumberRule& rule;
		std::optional<double> value;
		const char* reason;
	};
	// Each row is a word, the rule it is read by, the value expected, and a piece of the error
	// expected when the word is refused. Exponent forms are refused under whole-number rules but
	// "1e-1" reads as 0.1 under kValue. Overflowing whole numbers are reported as out of range,
	// not as malformed. nan, inf, hex floats and "1e400" are "not a number".
	const Case cases[] = {
	    {"0", kIds, 0.0, ""},
	    {"66", kIds, 66.0, ""},
	    {"+7", kIds, 7.0, ""},
	    {"67", kIds, std::nullopt, "parameter id 67 is outside 0-66"},
	    {"4294967296", kIds, std::nullopt, "parameter id 4294967296 is outside 0-66"},
	    {"-1", kIds, std::nullopt, "parameter id -1 is outside 0-66"},
	    {"99999999999999999999999", kIds, std::nullopt, "is outside 0-66"},
	    {"1.5", kIds, std::nullopt, "parameter id '1.5' is not a whole number (0-66)"},
	    {"1e1", kIds, std::nullopt, "is not a whole number"},
	    {"7x", kIds, std::nullopt, "is not a whole number"},
	    {"", kIds, std::nullopt, "is not a whole number"},
	    {"0.5", kValue, 0.5, ""},
	    {"1e-1", kValue, 0.1, ""},
	    {"nan", kValue, std::nullopt, "value 'nan' is not a number (0-1)"},
	    {"inf", kValue, std::nullopt, "is not a number"},
	    {"0x1p-1", kValue, std::nullopt, "is not a number"},
	    {"1e400", kValue, std::nullopt, "is not a number"},
	    {"-0.01", kValue, std::nullopt, "value -0.01 is outside 0-1"},
	    {"0.5", bw3live::kTempoRule, std::nullopt, "tempo 0.5 is outside 1-999 bpm"},
	    {"999", bw3live::kTempoRule, 999.0, ""},
	    {"0", kChannel, std::nullopt, "MIDI channel 0 is outside 1-16"},
	    {"16", kChannel, 16.0, ""},
	};
	// An accepted word must leave the error empty; a refused one must yield no value and an error
	// containing the row's reason. SCOPED_TRACE tags any failure with the word.
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.word);
		std::string error;
		const auto value = bw3live::readNumber (c.word, c.rule, error);
		EXPECT_EQ (value, c.value);
		if (c.value)
			EXPECT_EQ (error, "");
		else
			EXPECT_NE (error.find (c.reason), std::string::npos) << error;
	}
}

TEST (LiveNumbers, ACommandKeepsItsFirstProblem)
{
	// Both arguments fail here, but only the first failure, the id 4294967296, is kept; it is
	// prefixed with the command name.
	CommandWords set ("set 4294967296 nan");
	EXPECT_EQ (set.command (), "set");
	ASSERT_TRUE (set.takes (2, "set ID VALUE"));
	EXPECT_FALSE (set.number (0, kIds));
	EXPECT_FALSE (set.number (1, kValue));
	EXPECT_EQ (set.problem (), "set: parameter id 4294967296 is outside 0-66");

	CommandWords tempo ("tempo");
	// A missing argument gives "usage: " plus the text passed to takes, and the failing number
	// call after it does not replace that problem.
	EXPECT_FALSE (tempo.takes (1, "tempo BPM (1-999 bpm)"));
	EXPECT_FALSE (tempo.number (0, bw3live::kTempoRule));
	EXPECT_EQ (tempo.problem (), "usage: tempo BPM (1-999 bpm)");

	// Runs of spaces around and between words are skipped; index 0 is the first word after the
	// command, here 3.
	CommandWords forget ("  forget   3 21 ");
	ASSERT_TRUE (forget.takes (2, "forget CHANNEL CC"));
	EXPECT_EQ (forget.number (0, kChannel), 3.0);
	EXPECT_EQ (forget.problem (), "");
}

// Beats from a filled position: bar, beat and fine tick in 4/4.
double beatsOf (const jack_position_t& position)
{
	// JACK counts bars and beats from 1, hence the minus ones. For example, bar 2, beat 1, tick 0
	// gives 4.0 beats.
	return (position.bar - 1) * 4.0 + (position.beat - 1) + position.tick_double / position.ticks_per_beat;
}

// Stands in for the JACK timebase callback: each call hands the master a zeroed position carrying
// only the frame and the 48 kHz rate.
class Cycles
{
public:
	static constexpr jack_nframes_t kPeriod = 256;
	static constexpr jack_nframes_t kRate = 48000;

	explicit Cycles (MasterTimebase& timebase)
	: timebase_ (timebase)
	{}

	// The position the master gives for `frame`.
	jack_position_t at (jack_nframes_t frame, bool newPosition = false)
	{
		jack_position_t position {};
		position.frame = frame;
		position.frame_rate = kRate;
		timebase_.fill (position, kPeriod, newPosition);
		return position;
	}
	// Rolls on period by period from `frame` to `frame + periods` periods; the last position.
	jack_position_t roll (jack_nframes_t frame, jack_nframes_t periods)
	{
		// The master sees every cycle in order. For example, roll (0, 750) ends at frame 192000,
		// which is 4 s at 48000 Hz, so 4 beats at 60 bpm.
		jack_position_t position = at (frame);
		for (jack_nframes_t i = 1; i <= periods; ++i)
			position = at (frame + i * kPeriod);
		return position;
	}

private:
	MasterTimebase& timebase_;
};

TEST (LiveTimebase, ATempoChangeKeepsBarAndBeatAndCountsOnAtTheNewTempo)
{
	MasterTimebase timebase (60.0);
	Cycles cycles (timebase);
	// 60 bpm: a beat a second. Four seconds (750 periods) in, beat 4.
	const jack_nframes_t change = 750 * Cycles::kPeriod;
	EXPECT_NEAR (beatsOf (cycles.roll (0, 750)), 4.0, 1e-9);
	// The period from there was played at 60 bpm; the next ones count at 240 bpm.
	timebase.setTempo (240.0);
	// The period after the change still adds 256 / 48000 of a beat at 60 bpm. Each later period
	// adds four times that, since 240 bpm is four beats a second.
	const double afterChange = 4.0 + 1.0 * Cycles::kPeriod / Cycles::kRate;
	const auto at240 = [&] (double periods) { return afterChange + 4.0 * periods * Cycles::kPeriod / Cycles::kRate; };
	const jack_position_t atChange = cycles.at (change + Cycles::kPeriod);
	EXPECT_NEAR (beatsOf (atChange), afterChange, 1e-9) << "not 16 beats";
	EXPECT_EQ (atChange.beats_per_minute, 240.0);
	const jack_nframes_t later = change + 375 * Cycles::kPeriod;
	// Rolling 374 periods on from one period past the change ends at `later`, which is 375 periods
	// past the change.
	EXPECT_NEAR (beatsOf (cycles.roll (change + Cycles::kPeriod, 374)), at240 (374), 1e-9);
	// Setting the callback again (JACK calls with a new position then) changes nothing.
	EXPECT_NEAR (beatsOf (cycles.at (later, true)), at240 (374), 1e-9);
	// A late cycle (two periods skipped) counts on through the gap.
	EXPECT_NEAR (beatsOf (cycles.at (later + 3 * Cycles::kPeriod)), at240 (377), 1e-9);
	// A relocation counts the frame at the tempo in force from frame 0, as `locate` asks for it.
	const jack_position_t located = cycles.at (Cycles::kRate, true);
	// Frame 48000 is one second, so 4 beats at 240 bpm, which is bar 2, beat 1. At 60 bpm it would
	// have been only 1 beat.
	EXPECT_NEAR (beatsOf (located), 4.0, 1e-9);
	EXPECT_EQ (located.bar, 2);
	EXPECT_EQ (located.beat, 1);
}

TEST (LiveTimebase, APositionWithoutARateUsesTheServers)
{
	MasterTimebase timebase (120.0);
	timebase.setFrameRate (48000.0);
	jack_position_t position {};
	position.frame = 48000; // a locate's request carries the frame only
	// frame_rate is left zero, so the master counts with the rate set by setFrameRate. One second
	// at 120 bpm gives 2 beats.
	timebase.fill (position, 256, true);
	EXPECT_NEAR (beatsOf (position), 2.0, 1e-9);
}

TEST (LiveOptions, ClientNamesThatJackRefusesAreRefused)
{
	EXPECT_EQ (bw3live::clientNameProblem ("looper"), "");
	EXPECT_NE (bw3live::clientNameProblem ("").find ("empty"), std::string::npos);
	EXPECT_NE (bw3live::clientNameProblem ("a:b").find ("cannot contain ':'"), std::string::npos);
	// jack_client_name_size counts the terminating NUL, so the longest name taken is one character
	// shorter.
	const std::string longest (static_cast<size_t> (jack_client_name_size ()) - 1, 'x');
	EXPECT_EQ (bw3live::clientNameProblem (longest), "");
	EXPECT_NE (bw3live::clientNameProblem (longest + "x").find ("longer than"), std::string::npos);

	// Each word fails a different way: not a number, below 1, above 999, or a trailing non-digit.
	// Each refusal names the range and leaves options.tempo unset.
	for (const char* tempo : {"nan", "0.5", "1000", "12x"})
	{
		SCOPED_TRACE (tempo);
		bw3live::LiveOptions options;
		std::string problem;
		const char* argv[] = {"brindlewave3-live", "--tempo", tempo};
		EXPECT_FALSE (bw3live::parseOptions (3, const_cast<char**> (argv), options, problem));
		EXPECT_NE (problem.find ("1-999 bpm"), std::string::npos) << problem;
		EXPECT_FALSE (options.tempo);
	}
}

TEST (LiveOptions, LinkAndTheClockSourceAreChosenByName)
{
	struct Case
	{
		std::vector<const char*> arguments;
		bool parses;
		bool link;
		bool midiClock;
	};
	// --clock needs a value and matches it case-sensitively. "own" leaves midiClock false, and
	// --link may come before or after --clock.
	const Case cases[] = {
	    {{}, true, false, false},
	    {{"--link"}, true, true, false},
	    {{"--clock", "midi", "--link"}, true, true, true},
	    {{"--clock", "own"}, true, false, false},
	    {{"--clock", "MIDI"}, false, false, false},
	    {{"--clock"}, false, false, false},
	};
	for (const Case& test : cases)
	{
		// The program name goes first, as main receives it.
		std::vector<const char*> argv = {"brindlewave3-live"};
		argv.insert (argv.end (), test.arguments.begin (), test.arguments.end ());
		SCOPED_TRACE (argv.size () > 1 ? argv[1] : "no options");
		bw3live::LiveOptions options;
		std::string problem;
		EXPECT_EQ (bw3live::parseOptions (static_cast<int> (argv.size ()), const_cast<char**> (argv.data ()), options,
		                                  problem),
		           test.parses)
		    << problem;
		EXPECT_EQ (options.link, test.link);
		EXPECT_EQ (options.midiClock, test.midiClock);
	}
}

} // namespace
