// The beat grid as the host's position gives it: every beat on its own sample over long runs at
// many tempos, rates and block sizes, the beat right after a cycle wrap, and the faded resync.

#include "enginefixture.h"

#include "dsp/crossfader2.h"

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace Steinberg::Vst;
using namespace bw3;
using bw3test::EngineOptions;
using bw3test::EngineTest;
using bw3test::kBar;
using bw3test::kBeat;

constexpr int kBlocks = 10000;
// Size entries of the loop-size list.
constexpr int kOneBar = 0;
constexpr int kQuarter = 3;

class EngineBeatGrid : public EngineTest
{
protected:
	// The loop stopped at s: the loop-off fade starts from the last output, which had moved on.
	::testing::AssertionResult stoppedAt (int64_t s) const
	{
		if (s < 2 || s + 1 >= processed ())
			return ::testing::AssertionFailure () << "stop " << s << " outside the run";
		if (outLeft[s - 1] == outLeft[s - 2])
			return ::testing::AssertionFailure () << "already stopped at " << s - 1;
		if (outLeft[s] != outLeft[s - 1] || outLeft[s + 1] == outLeft[s])
			return ::testing::AssertionFailure () << "no stop at " << s;
		return ::testing::AssertionSuccess ();
	}
};

struct GridCase
{
	double tempo;
	double sampleRate;
	Steinberg::int32 blockSize;
};

void PrintTo (const GridCase& c, std::ostream* out)
{
	*out << c.tempo << " bpm, " << c.sampleRate << " Hz, blocks of " << c.blockSize;
}

std::string gridCaseName (const ::testing::TestParamInfo<GridCase>& info)
{
	const GridCase& c = info.param;
	char name[64];
	std::snprintf (name, sizeof (name), "Bpm%g_%gHz_Block%d", c.tempo, c.sampleRate, static_cast<int> (c.blockSize));
	std::string text = name;
	for (char& ch : text)
	{
		if (ch == '.')
			ch = '_';
	}
	return text;
}

class EngineGridFollowsHost
: public EngineBeatGrid
, public ::testing::WithParamInterface<GridCase>
{};

// Slot 1 ("1/4 ") goes on and off by turns, each time in the first block after the last beat, so
// every beat of the run captures or stops the loop: each must happen on the host's beat, the first
// sample at or after n × samples per beat, also where a beat is no whole number of samples.
TEST_P (EngineGridFollowsHost, EveryBeatIsTakenOnItsSample)
{
	const GridCase& c = GetParam ();
	startEngine (EngineOptions {c.sampleRate, c.blockSize, false, false, c.tempo});
	setLoopSize (0, kQuarter);
	transport ().setPlaying (true);
	// Song positions equal output indices: the host plays from 0 without a jump.
	const bw3test::HostBeats beats (c.sampleRate, c.tempo);
	std::vector<int64_t> captures;
	std::vector<int64_t> stops;
	bool on = false;
	int64_t due = beats.sampleOf (1); // a beat recorded before the first capture
	for (int block = 0; block < kBlocks; ++block)
	{
		if (processed () > due)
		{
			on = !on;
			switchLoop (0, on);
			due = beats.beatFrom (processed ());
			(on ? captures : stops).push_back (due);
		}
		processBlock (c.blockSize);
	}
	ASSERT_GE (stops.size (), 2u);

	int failures = 0;
	::testing::AssertionResult first = ::testing::AssertionSuccess ();
	const auto check = [&failures, &first] (const ::testing::AssertionResult& result) {
		if (!result && failures++ == 0)
			first = result;
	};
	for (const int64_t capture : captures)
	{
		if (capture + 1 < processed ())
			check (capturedAt (capture));
	}
	for (const int64_t stop : stops)
	{
		if (stop + 1 < processed ())
			check (stoppedAt (stop));
	}
	EXPECT_EQ (failures, 0) << "of " << captures.size () + stops.size () << " beats; first: " << first.message ();
}

std::vector<GridCase> gridCases ()
{
	std::vector<GridCase> cases;
	for (const double tempo : {120.0, 127.0, 93.75, 174.0})
	{
		for (const double rate : {44100.0, 48000.0, 96000.0})
		{
			for (const Steinberg::int32 block : {32, 512, 1000})
				cases.push_back ({tempo, rate, block});
		}
	}
	return cases;
}

INSTANTIATE_TEST_SUITE_P (TempoRateBlock, EngineGridFollowsHost, ::testing::ValuesIn (gridCases ()), gridCaseName);

struct CycleCase
{
	const char* name;
	double tempo;
	double sampleRate;
	Steinberg::int32 blockSize;
	double cycleEnd; // beats; the cycle starts on beat 4
	// Where the host puts the wrap when it rounds it (beats), or 0 to play through the wrap.
	double hostJumpsTo;
};

// The capture is armed after the cycle's last beat: the next beat is the cycle start, on the
// first sample after the wrap.
TEST_F (EngineBeatGrid, BeatOnTheFirstSampleAfterACycleWrapIsTaken)
{
	const double cycleStart = 4;
	const double hair = 1e-12;
	for (const CycleCase c : {CycleCase {"wrap inside a block", 120, 44100, 512, 8, 0},
	                          CycleCase {"wrap on a block boundary", 120, 44100, 441, 8, 0},
	                          CycleCase {"93.75 bpm, wrap inside a block", 93.75, 48000, 1000, 8, 0},
	                          CycleCase {"93.75 bpm, wrap on a block boundary", 93.75, 48000, 512, 8, 0},
	                          CycleCase {"host a hair short of the cycle start", 120, 44100, 512, 8, cycleStart - hair},
	                          CycleCase {"host a hair short of the cycle end", 120, 44100, 512, 7.5, 7.5 - hair}})
	{
		SCOPED_TRACE (c.name);
		restart (EngineOptions {c.sampleRate, c.blockSize, false, false, c.tempo});
		setLoopSize (0, kOneBar);
		const double spb = samplesPerBeat ();
		const auto end = static_cast<int64_t> (c.cycleEnd * spb);
		const auto lastBeat = static_cast<int64_t> (std::floor (c.cycleEnd - hair) * spb);
		transport ().setCycle (true, cycleStart, c.cycleEnd);
		transport ().setPlaying (true);
		while (processed () <= lastBeat)
			processBlock (c.blockSize);
		switchLoop (0, true);
		const bool jumps = c.hostJumpsTo > 0;
		if (jumps)
			transport ().locate (c.hostJumpsTo);
		while (!jumps && processed () < end)
			processBlock (c.blockSize);
		// The first sample after the wrap.
		const int64_t wrap = jumps ? processed () : end;
		run (2 * static_cast<int64_t> (4 * spb));

		EXPECT_TRUE (passesThrough (0, wrap + 1));
		EXPECT_TRUE (capturedAt (wrap));
		const auto captured = static_cast<int64_t> (4 * spb);
		EXPECT_TRUE (playsLoop ({wrap, wrap - captured, 0, 4 * spb}, 2 * captured));
	}
}

struct LocateCase
{
	const char* name;
	bool changeFading; // a slot change is still fading in when the host jumps
};

// A click on the timeline while slot 1 ("1 bar") plays: the loop goes on at the new position,
// crossfaded from the last output, with no other fade on top.
TEST_F (EngineBeatGrid, LocateWhilePlayingCrossfadesFromTheLastOutputToTheNewPosition)
{
	const double target = 1.25; // beats
	for (const LocateCase c : {LocateCase {"loop playing", false}, LocateCase {"during a change fade", true}})
	{
		SCOPED_TRACE (c.name);
		restart ();
		transport ().setPlaying (true);
		runTo (bw3test::kSwitchAt);
		switchLoop (0, true);
		const int64_t capture = nextMultiple (bw3test::kSwitchAt, kBeat);
		runTo (capture + 30000);
		double length = kBar;
		if (c.changeFading)
		{
			switchLoop (1, true); // "1/4 ", taken over at the next beat
			length = kBeat;
			runTo (nextMultiple (capture + 30000, kBeat) + 100);
		}
		const int64_t jump = processed ();
		transport ().locate (target);
		run (20000);

		// Loop-buffer index i holds input sample capture − kBar + i.
		const double position = std::fmod (target * kBeat, length);
		Crossfader2 expected;
		expected.setSamplerate (44100);
		expected.setFadeOutBuffer (outLeft[jump - 1], outRight[jump - 1]);
		expected.start ();
		for (int64_t k = 0; k < fadeLength (); ++k)
		{
			const bw3test::Frame loop = input (capture - kBar + static_cast<int64_t> (position) + k);
			float left = loop.left;
			float right = loop.right;
			expected.process (left, right);
			ASSERT_EQ (outLeft[jump + k], left) << k;
			ASSERT_EQ (outRight[jump + k], right) << k;
		}
		EXPECT_TRUE (playsLoop ({jump, capture - kBar, position, length}, 20000));
	}
}

} // namespace
