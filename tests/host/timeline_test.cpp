/*
 * Tests for parseTimeline and readTimeline, which turn lines of beat, command and arguments into a
 * Timeline whose events are ordered by beat. Text after '#' and blank lines is skipped, each bad
 * line is reported with its number, and a failed parse leaves the given timeline untouched.
 */
#include "host/timeline.h"

#include <gtest/gtest.h>

namespace bw3host {
namespace {

using Kind = TimelineEvent::Kind;

TEST (HostTimeline, ParsesEveryCommandInTimeOrder)
{
	const std::string text = "# demo\n"
	                         "0 play\n"
	                         "16 stop   # end\n"
	                         "8 jump 0\n"
	                         "\n"
	                         "4 cycle 0 8\n"
	                         "12 cycle off\n"
	                         "2 param 0 1.0\n"
	                         "6 step 1 2 15 0.8\n"
	                         "7 tempo 140\n"
	                         "2 param 5 0.25\n";
	Timeline timeline;
	std::vector<std::string> errors;
	ASSERT_TRUE (parseTimeline (text, timeline, errors));
	EXPECT_TRUE (errors.empty ());
	// The eleven lines minus the comment and the blank line give 9 events.
	ASSERT_EQ (timeline.events.size (), 9u);

	const auto& e = timeline.events;
	// Ordered by beat: play at 0, the two params at 2, cycle at 4, step at 6, tempo at 7, jump at
	// 8, cycle off at 12 and stop at 16.
	EXPECT_EQ (e[0].kind, Kind::kPlay);
	// Same beat: line order kept.
	EXPECT_EQ (e[1].kind, Kind::kParam);
	EXPECT_EQ (e[1].parameterId, 0u);
	EXPECT_DOUBLE_EQ (e[1].first, 1.0);
	EXPECT_EQ (e[2].parameterId, 5u);
	EXPECT_EQ (e[2].line, 11);
	EXPECT_EQ (e[3].kind, Kind::kCycle);
	EXPECT_DOUBLE_EQ (e[3].first, 0.0);
	EXPECT_DOUBLE_EQ (e[3].second, 8.0);
	EXPECT_EQ (e[4].kind, Kind::kStep);
	EXPECT_EQ (e[4].loop, 1);
	EXPECT_EQ (e[4].track, 2);
	EXPECT_EQ (e[4].step, 15);
	EXPECT_DOUBLE_EQ (e[4].first, 0.8);
	EXPECT_EQ (e[5].kind, Kind::kTempo);
	EXPECT_DOUBLE_EQ (e[5].first, 140.0);
	EXPECT_EQ (e[6].kind, Kind::kJump);
	EXPECT_EQ (e[7].kind, Kind::kCycleOff);
	EXPECT_EQ (e[8].kind, Kind::kStop);
	EXPECT_EQ (e[8].line, 3);
}

TEST (HostTimeline, ReportsEachBadLineWithItsNumberAndReturnsNothing)
{
	const std::string text = "0 play\n"
	                         "x play\n"            // 2
	                         "1 plya\n"            // 3
	                         "2 param 0 1.5\n"     // 4
	                         "3 step 4 0 0 0.5\n"  // 5
	                         "3 step 0 0 16 0.5\n" // 6
	                         "4 jump\n"            // 7
	                         "5 tempo 0\n"         // 8
	                         "6 cycle 8 4\n"       // 9
	                         "7 param 1.5 0.5\n"   // 10
	                         "-1 play\n"           // 11
	                         "8 stop now\n"        // 12
	                         "9 param 0 0.5x\n"    // 13
	                         "10\n";               // 14
	Timeline timeline;
	// One placeholder event lets the test tell an untouched timeline from a cleared one.
	timeline.events.push_back ({});
	std::vector<std::string> errors;
	EXPECT_FALSE (parseTimeline (text, timeline, errors));
	EXPECT_EQ (timeline.events.size (), 1u) << "a failed parse leaves the timeline alone";

	const std::vector<std::pair<int, std::string>> expected {
	    {2, "'x' is not a beat"},
	    {3, "unknown command 'plya'"},
	    {4, "value 1.5 is outside 0-1"},
	    {5, "loop slot 4 is outside 0-3"},
	    {6, "step 16 is outside 0-15"},
	    {7, "'jump' takes 1 argument, got 0"},
	    {8, "tempo 0 is outside 1-999"},
	    {9, "a cycle needs 0 <= start < end"},
	    {10, "parameter id '1.5' is not a whole number"},
	    {11, "'-1' is not a beat"},
	    {12, "'stop' takes 0 arguments, got 1"},
	    {13, "value '0.5x' is not a number"},
	    {14, "a command must follow the beat"},
	};
	ASSERT_EQ (errors.size (), expected.size ());
	for (size_t i = 0; i < expected.size (); ++i)
	{
		const std::string prefix = "line " + std::to_string (expected[i].first) + ": ";
		// rfind at position 0 matches only at the very start, so this checks that the error begins
		// with "line N: ".
		EXPECT_EQ (errors[i].rfind (prefix, 0), 0u) << errors[i];
		EXPECT_NE (errors[i].find (expected[i].second), std::string::npos) << errors[i];
	}
}

TEST (HostTimeline, EmptyTextAndMissingFile)
{
	Timeline timeline;
	std::vector<std::string> errors;
	// Text holding only a comment, a blank line and whitespace parses as success with no events.
	EXPECT_TRUE (parseTimeline ("# nothing\n\n   \n", timeline, errors));
	EXPECT_TRUE (timeline.events.empty ());
	// A missing file is a failure with exactly one "cannot open" error.
	EXPECT_FALSE (readTimeline ("/nonexistent/timeline.txt", timeline, errors));
	ASSERT_EQ (errors.size (), 1u);
	EXPECT_NE (errors[0].find ("cannot open"), std::string::npos);
}

} // namespace
} // namespace bw3host
