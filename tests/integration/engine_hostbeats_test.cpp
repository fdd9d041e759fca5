// Far into a song, at tempos whose beat is no whole number of samples, the engine's grids stay on
// the host's beats: captures, the phase of a loop shorter than a beat, and sequencer steps.

#include "enginefixture.h"

#include <cstdint>

namespace {

using bw3test::EngineOptions;
using bw3test::EngineTest;
using bw3test::HostBeats;

constexpr Steinberg::int32 kBlock = 512;
// Size entries of the loop-size list.
constexpr int kSixteenth = 7;
constexpr int kPitchTrack = 3;

class EngineHostBeats : public EngineTest
{
protected:
	// Starts the transport at song sample `position`; output index i is then song sample position + i.
	void playFrom (int64_t position, double tempo, double sampleRate)
	{
		restart (EngineOptions {sampleRate, kBlock, false, false, tempo});
		songStart = position;
		transport ().locateSamples (position);
		transport ().setPlaying (true);
	}
	int64_t indexOf (int64_t songSample) const { return songSample - songStart; }
	// Plays on until the next block holds song sample `songSample`.
	void runToBlockOf (int64_t songSample)
	{
		while (songStart + processed () + kBlock <= songSample)
			processBlock (kBlock);
	}

	int64_t songStart = 0;
};

// Slot 1 ("1 bar") is switched on in the block that holds beat n: its capture fade starts on the
// host's beat n, not a sample beside it.
TEST_F (EngineHostBeats, CaptureStartsOnTheHostsBeatFarIntoTheSong)
{
	for (const double tempo : {128.0, 127.0, 93.7, 174.0})
	{
		for (const double rate : {44100.0, 48000.0, 96000.0})
		{
			for (const int64_t n : {1, 400, 4000, 40000})
			{
				SCOPED_TRACE (::testing::Message () << tempo << " bpm, " << rate << " Hz, beat " << n);
				const int64_t beat = HostBeats (rate, tempo).sampleOf (n);
				playFrom (beat - 3 * kBlock - 100, tempo, rate);
				runToBlockOf (beat);
				switchLoop (0, true);
				run (3 * kBlock);
				EXPECT_TRUE (capturedAt (indexOf (beat)));
			}
		}
	}
}

// A "1/16 " slot switched on first starts at once, from the part of its cycle already passed: the
// live input plays on until the song position reaches the next multiple of the exact loop length,
// where the loop wraps to its start.
TEST_F (EngineHostBeats, ShortLoopPhaseFarIntoTheSongIsTheExactPhase)
{
	const double tempo = 127;
	const double rate = 44100;
	const HostBeats beats (rate, tempo);
	// Switched on half a sixteenth after beat 40000, with more than the loop recorded.
	const int64_t sixteenths = 4 * 40000;
	const int64_t lead = 16 * kBlock;
	playFrom (beats.sampleOf (2 * sixteenths + 1, 8) - lead, tempo, rate);
	setLoopSize (0, kSixteenth);
	run (lead);
	switchLoop (0, true);
	const int64_t start = processed ();
	run (8 * kBlock);

	// The cycle the capture falls into ends on the first sample at or after the next sixteenth.
	const int64_t song = songStart + start;
	int64_t cycle = sixteenths;
	while (beats.sampleOf (cycle + 1, 4) <= song)
		++cycle;
	const int64_t wrap = indexOf (beats.sampleOf (cycle + 1, 4));
	ASSERT_GT (wrap - start, fadeLength ());
	EXPECT_TRUE (passesThrough (start + fadeLength (), wrap));
	EXPECT_NE (outLeft[wrap], input (wrap).left) << "no wrap at " << wrap;

	EXPECT_TRUE (playsLoop (startedAtOnce (start, 0.25 * samplesPerBeat ()), 6 * kBlock));
}

// Slot 1's pitch track alternates rate 1 and rate 2 from step to step: from the sample where a step
// is due, the read position moves on by the step's rate. Each sixteenth of two bars far into the
// song (one of them on a whole sample) switches the rate on the host's sample for it.
TEST_F (EngineHostBeats, SequencerStepsFarIntoTheSongLandOnTheirSamples)
{
	const double tempo = 127;
	const double rate = 44100;
	const HostBeats beats (rate, tempo);
	const int64_t firstBeat = 40000 - 8;
	playFrom (beats.sampleOf (firstBeat), tempo, rate);
	run (5 * beats.sampleOf (1)); // more than a bar recorded
	switchLoop (0, true);
	run (2 * beats.sampleOf (1));
	for (int step = 0; step < 16; ++step)
		setStep (0, kPitchTrack, step, step % 2 == 0 ? 0.5 : 1.0);
	run (kBlock);
	const int64_t from = processed ();
	run (8 * beats.sampleOf (1));

	// Read positions stay whole at rates 1 and 2: neighbouring outputs differ by the rate, but
	// where the loop wraps and while a fade runs.
	const auto rateAt = [this] (int64_t t) {
		return bw3test::inputIndexOf (outLeft[t + 1]) - bw3test::inputIndexOf (outLeft[t]);
	};
	const auto steady = [&rateAt] (int64_t first, int64_t end) {
		for (int64_t t = first; t < end; ++t)
		{
			if (rateAt (t) != 1 && rateAt (t) != 2)
				return false;
		}
		return true;
	};
	constexpr int64_t kMargin = 4;
	int checked = 0;
	bool wholeChecked = false;
	for (int64_t sixteenth = 4 * firstBeat;; ++sixteenth)
	{
		const int64_t due = indexOf (beats.sampleOf (sixteenth, 4));
		if (due + kMargin >= processed ())
			break;
		if (due < from + kMargin || !steady (due - kMargin, due + kMargin))
			continue; // a wrap or a fade next to the step
		const int64_t wanted = sixteenth % 2 == 0 ? 1 : 2;
		EXPECT_EQ (rateAt (due - 1), 3 - wanted) << "sixteenth " << sixteenth << " due at " << due;
		EXPECT_EQ (rateAt (due), wanted) << "sixteenth " << sixteenth << " due at " << due;
		++checked;
		wholeChecked = wholeChecked || (sixteenth * 6000 * beats.rate) % (4 * beats.hundredths) == 0;
	}
	EXPECT_GE (checked, 24);
	EXPECT_TRUE (wholeChecked) << "no step on a whole sample";
}

} // namespace
