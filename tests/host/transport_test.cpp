/*
 * Checks Transport, which keeps tempo, time signature, play and cycle state and a song position,
 * and hands them to a plug-in as a VST3 ProcessContext. advance moves the continuous time on every
 * call but the song position only while playing. The beat position is worked out from the samples
 * since the last tempo change or locate rather than summed per block.
 */
#include "host/transport.h"

#include <gtest/gtest.h>

namespace bw3host {
namespace {

using Steinberg::Vst::ProcessContext;

TEST (HostTransport, ContextCarriesEveryValidFlagAndThePosition)
{
	Transport transport (48000.0);
	transport.setTempo (90.0);
	transport.setTimeSignature (3, 4);
	transport.locate (7.5);
	transport.setPlaying (true);
	transport.setCycle (true, 4.0, 12.0);

	const ProcessContext context = transport.context ();
	const std::uint32_t required =
	    ProcessContext::kPlaying | ProcessContext::kCycleActive | ProcessContext::kSystemTimeValid |
	    ProcessContext::kContTimeValid | ProcessContext::kProjectTimeMusicValid | ProcessContext::kBarPositionValid |
	    ProcessContext::kCycleValid | ProcessContext::kTempoValid | ProcessContext::kTimeSigValid;
	EXPECT_EQ (context.state & required, required);
	EXPECT_DOUBLE_EQ (context.sampleRate, 48000.0);
	EXPECT_DOUBLE_EQ (context.tempo, 90.0);
	EXPECT_DOUBLE_EQ (context.projectTimeMusic, 7.5);
	EXPECT_EQ (context.projectTimeSamples, 240000);   // 7.5 beats × 32000 samples
	EXPECT_DOUBLE_EQ (context.barPositionMusic, 6.0); // bars of three quarter notes
	EXPECT_DOUBLE_EQ (context.cycleStartMusic, 4.0);
	EXPECT_DOUBLE_EQ (context.cycleEndMusic, 12.0);
	EXPECT_EQ (context.timeSigNumerator, 3);
	EXPECT_EQ (context.timeSigDenominator, 4);
}

TEST (HostTransport, PlayingMovesTheSongPositionStoppedOnlyTheContinuousTime)
{
	Transport transport (44100.0);
	transport.advance (512);
	EXPECT_EQ (transport.positionSamples (), 0);
	EXPECT_EQ (transport.continuousSamples (), 512);

	transport.setPlaying (true);
	transport.advance (22050);
	EXPECT_EQ (transport.positionSamples (), 22050);
	EXPECT_DOUBLE_EQ (transport.positionBeats (), 1.0);
	const ProcessContext context = transport.context ();
	EXPECT_EQ (context.continousTimeSamples, 22562);
	// 22562 / 44100 s is 0.51160998 s, so the nanosecond system time follows the continuous
	// samples, not the song position.
	EXPECT_EQ (context.systemTime, 511609977); // 22562 samples in nanoseconds, rounded

	// The beat position follows the tempo of each block.
	transport.setTempo (60.0);
	// At 60 bpm a beat is 44100 samples, so this block adds exactly one beat: 1 + 1 = 2, and 22050
	// + 44100 = 66150 samples.
	transport.advance (44100);
	EXPECT_DOUBLE_EQ (transport.positionBeats (), 2.0);
	EXPECT_EQ (transport.positionSamples (), 66150);
}

TEST (HostTransport, QuarterNotesAreWorkedOutFromTheSamplesNotAddedUpPerBlock)
{
	Transport transport (44100.0);
	transport.setTempo (127.0);
	transport.setPlaying (true);
	// 5000 blocks of 512 and 5000 of 1000 make 7560000 samples; a beat of 60 × 44100 / 127 samples
	// is not a whole number, which is why the comparison below is exact rather than near.
	for (int block = 0; block < 10000; ++block)
		transport.advance (block % 2 == 0 ? 512 : 1000);
	const double samplesPerBeat = 60.0 * 44100.0 / 127.0;
	EXPECT_EQ (transport.positionSamples (), 7560000);
	EXPECT_EQ (transport.context ().projectTimeMusic, 7560000 / samplesPerBeat);

	// After a tempo change the samples count on from where it happened, at the new tempo.
	const double beatsAtChange = transport.positionBeats ();
	transport.setTempo (93.75);
	// At 93.75 bpm a beat is 60 × 44100 / 93.75 = 28224 samples, so this adds exactly three beats.
	transport.advance (28224 * 3);
	EXPECT_EQ (transport.positionBeats (), beatsAtChange + 3.0);
	// A locate to a musical position keeps it exactly; the samples go on from there.
	transport.locate (1.25);
	// 1.25 beats at 28224 samples a beat is 35280 samples; one more beat gives 2.25 beats.
	transport.advance (28224);
	EXPECT_EQ (transport.positionBeats (), 2.25);
	EXPECT_EQ (transport.positionSamples (), 35280 + 28224);
}

TEST (HostTransport, CycleWrapsAtItsEndKeepingTheOverhang)
{
	Transport transport (44100.0);
	transport.setCycle (true, 0.0, 8.0);
	transport.setPlaying (true);
	const std::int32_t block = 512;
	std::int64_t previous = 0;
	bool wrapped = false;
	// 400 blocks of 512 are 204800 samples, past the 176400 of the 8-beat cycle, so the loop
	// always ends with a wrap; a wrap shows as the position going down.
	for (int i = 0; i < 400 && !wrapped; ++i)
	{
		previous = transport.positionSamples ();
		transport.advance (block);
		wrapped = transport.positionSamples () < previous;
	}
	ASSERT_TRUE (wrapped);
	// 8 beats = 176400 samples; the block that crossed it ends that far past the start.
	EXPECT_EQ (transport.positionSamples (), previous + block - 176400);

	transport.setCycle (false, 0.0, 8.0);
	EXPECT_FALSE (transport.cycleActive ());
	EXPECT_FALSE (transport.context ().state & ProcessContext::kCycleActive);
	transport.setCycle (true, 8.0, 8.0);
	EXPECT_FALSE (transport.cycleActive ()) << "an empty cycle is no cycle";
}

TEST (HostTransport, OmittedFlagsAndNegativePositions)
{
	Transport transport (44100.0);
	transport.setOmittedFlags (ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid);
	const ProcessContext context = transport.context ();
	EXPECT_FALSE (context.state & ProcessContext::kTempoValid);
	EXPECT_FALSE (context.state & ProcessContext::kProjectTimeMusicValid);
	EXPECT_TRUE (context.state & ProcessContext::kBarPositionValid);

	// At 22050 samples a beat, -2 beats is -44100 samples; the bar position rounds down to -4.0
	// rather than towards zero.
	transport.locate (-2.0);
	EXPECT_EQ (transport.context ().projectTimeSamples, -44100);
	EXPECT_DOUBLE_EQ (transport.context ().barPositionMusic, -4.0);
	// The reverse direction: 11025 samples are half a beat at 120 bpm.
	transport.locateSamples (11025);
	EXPECT_DOUBLE_EQ (transport.positionBeats (), 0.5);
}

} // namespace
} // namespace bw3host
