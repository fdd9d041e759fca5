// The MIDI clock's two halves on numbers, without a server: the tempo read from pulses with jitter,
// and the pulses and transport messages that periods of a transport send.

#include "app/midiclock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using bw3live::ClockMessage;
using bw3live::ClockPeriod;
using bw3live::MidiClockPulses;
using bw3live::MidiClockTempo;

constexpr double kRate = 48000.0;
constexpr std::int32_t kFrames = 64;
constexpr int kPulsesPerBar = 4 * bw3live::kPulsesPerBeat;

// The readings after each pulse of a clock at `tempo`, each pulse moved by up to ±`jitter` s.
std::vector<double> readings (MidiClockTempo& clock, double tempo, int pulses, double jitter, double start = 0.0)
{
	std::mt19937 random (7);
	std::uniform_real_distribution<double> offset (-jitter, jitter);
	std::vector<double> result;
	for (int i = 0; i < pulses; ++i)
	{
		clock.pulse (start + i * 60.0 / tempo / bw3live::kPulsesPerBeat + offset (random));
		result.push_back (clock.known () ? clock.tempo () : 0.0);
	}
	return result;
}

TEST (MidiClockTempo, ASteadyClockReadsItsTempoWithinTwoBars)
{
	for (const double tempo : {40.0, 90.0, 123.0, 240.0})
	{
		MidiClockTempo clock;
		const auto read = readings (clock, tempo, 6 * kPulsesPerBar, 0.0);
		for (size_t i = 2 * kPulsesPerBar; i < read.size (); ++i)
			ASSERT_NEAR (read[i], tempo, 0.1) << "pulse " << i;
	}
}

TEST (MidiClockTempo, JitterOfAMillisecondPerPulseMovesItByLessThanHalfABpm)
{
	MidiClockTempo clock;
	const auto read = readings (clock, 90.0, 16 * kPulsesPerBar, 0.001);
	double sum = 0.0;
	for (size_t i = 2 * kPulsesPerBar; i < read.size (); ++i)
	{
		ASSERT_NEAR (read[i], 90.0, 0.5) << "pulse " << i;
		sum += read[i];
	}
	EXPECT_NEAR (sum / static_cast<double> (read.size () - 2 * kPulsesPerBar), 90.0, 0.1);
}

TEST (MidiClockTempo, FollowsATempoChangeWithinTwoBeatsAndStartsAfreshAfterAGap)
{
	MidiClockTempo clock;
	readings (clock, 90.0, kPulsesPerBar, 0.0);
	const double changeAt = kPulsesPerBar * 60.0 / 90.0 / bw3live::kPulsesPerBeat;
	EXPECT_NEAR (readings (clock, 140.0, 2 * bw3live::kPulsesPerBeat, 0.0, changeAt).back (), 140.0, 1e-6);

	MidiClockTempo stopped;
	readings (stopped, 90.0, kPulsesPerBar, 0.0);
	// A second of silence: the old pulses say nothing about the new clock, which is known after six.
	const auto read = readings (stopped, 60.0, 6, 0.0, changeAt + 1.0);
	EXPECT_NEAR (read.back (), 60.0, 1e-6);
	EXPECT_EQ (read[4], 0.0);
}

// A transport played period by period: every message with its absolute frame.
struct Sent
{
	std::int64_t frame;
	std::vector<std::uint8_t> bytes;
};

class ClockOut : public ::testing::Test
{
protected:
	// Runs `periods` periods from `beats` at `tempo`, the position moving on while playing.
	void run (int periods, bool playing, double tempo)
	{
		for (int i = 0; i < periods; ++i)
		{
			size_t count = 0;
			const ClockMessage* messages = pulses.period ({beats, tempo, playing, kFrames, kRate}, count);
			for (size_t m = 0; m < count; ++m)
			{
				ASSERT_LT (messages[m].offset, static_cast<std::uint32_t> (kFrames));
				sent.push_back ({frame + messages[m].offset,
				                 std::vector<std::uint8_t> (messages[m].bytes.begin (),
				                                            messages[m].bytes.begin () + messages[m].size)});
			}
			frame += kFrames;
			if (playing)
				beats += kFrames * tempo / (60.0 * kRate);
		}
	}

	std::vector<Sent> pulsesOnly () const
	{
		std::vector<Sent> result;
		for (const Sent& message : sent)
			if (message.bytes == std::vector<std::uint8_t> {bw3live::kMidiClock})
				result.push_back (message);
		return result;
	}

	std::vector<std::vector<std::uint8_t>> transportMessages () const
	{
		std::vector<std::vector<std::uint8_t>> result;
		for (const Sent& message : sent)
			if (message.bytes[0] != bw3live::kMidiClock)
				result.push_back (message.bytes);
		return result;
	}

	MidiClockPulses pulses;
	std::vector<Sent> sent;
	std::int64_t frame = 0;
	double beats = 0.0;
};

TEST_F (ClockOut, PlayingFromTheStartSendsStartAndAPulseAtTheFirstFrameOfEveryTwentyFourthOfABeat)
{
	run (7500, true, 123.0); // 10 s
	ASSERT_FALSE (sent.empty ());
	EXPECT_EQ (sent[0].bytes, std::vector<std::uint8_t> {0xfa});
	const auto clock = pulsesOnly ();
	const double framesPerPulse = 60.0 * kRate / 123.0 / bw3live::kPulsesPerBeat;
	ASSERT_GT (clock.size (), 400u);
	for (size_t k = 0; k < clock.size (); ++k)
		ASSERT_EQ (clock[k].frame, static_cast<std::int64_t> (std::ceil (k * framesPerPulse - 1e-6))) << "pulse " << k;
	const double mean = static_cast<double> (clock.back ().frame - clock.front ().frame) / (clock.size () - 1);
	EXPECT_NEAR (mean, framesPerPulse, framesPerPulse * 1e-4);
}

TEST_F (ClockOut, StoppedThePulsesGoOnAndElsewhereItContinuesFromTheSongPosition)
{
	run (1000, false, 120.0);
	EXPECT_TRUE (transportMessages ().empty ());
	const auto stoppedPulses = pulsesOnly ();
	ASSERT_GT (stoppedPulses.size (), 10u);
	EXPECT_EQ (stoppedPulses[1].frame - stoppedPulses[0].frame, 1000); // 48000 * 60 / 120 / 24

	beats = 8.0; // bar 3
	sent.clear ();
	run (100, true, 120.0);
	run (100, false, 120.0);
	const std::vector<std::vector<std::uint8_t>> expected = {{0xf2, 32, 0}, {0xfb}, {0xfc}};
	EXPECT_EQ (transportMessages (), expected);
	// The first pulse after Continue is the song position's; the pulses run on evenly through the stop.
	const auto clock = pulsesOnly ();
	EXPECT_EQ (clock[0].frame, sent[0].frame);
	for (size_t k = 1; k < clock.size (); ++k)
		ASSERT_NEAR (clock[k].frame - clock[k - 1].frame, 1000, 1) << "pulse " << k;
}

TEST_F (ClockOut, AJumpWhilePlayingIsStopSongPositionContinueAndACountInWaitsForTheStart)
{
	run (10, true, 120.0);
	beats = 17.0;
	sent.clear ();
	run (1, true, 120.0);
	const std::vector<std::vector<std::uint8_t>> jump = {{0xfc}, {0xf2, 68, 0}, {0xfb}};
	EXPECT_EQ (transportMessages (), jump);

	pulses = MidiClockPulses {};
	beats = -1.01; // the start comes 24240 frames later, inside the period from frame 24192
	sent.clear ();
	frame = 0;
	run (400, true, 120.0);
	ASSERT_EQ (transportMessages (), std::vector<std::vector<std::uint8_t>> {{0xfa}});
	const auto start = std::find_if (sent.begin (), sent.end (), [] (const Sent& s) { return s.bytes[0] == 0xfa; });
	EXPECT_EQ (start->frame, 24192);
	const auto next = std::find_if (start, sent.end (), [] (const Sent& s) { return s.bytes[0] == 0xf8; });
	ASSERT_NE (next, sent.end ());
	EXPECT_EQ (next->frame, 24240);
}

} // namespace
