/*
 * Keeps the song position in samples together with an anchor, a beat value at a sample. The beat
 * position is the anchor beats plus the samples since the anchor at the current tempo. Tempo and
 * sample-rate changes re-anchor first, so time already played keeps its old rate. context() turns
 * this state into a VST 3 ProcessContext, and advance() moves time on after each block.
 */
#include "host/transport.h"

#include <cmath>

namespace bw3host {

using Steinberg::Vst::ProcessContext;

namespace {
constexpr double kClocksPerBeat = 24.0;
constexpr std::int32_t kFramesPerSecond = 30;
} // namespace

void Transport::setSampleRate (double sampleRate)
{
	// Anchoring before the change counts the samples already played at the old rate.
	anchorHere ();
	sampleRate_ = sampleRate;
}

void Transport::setTempo (double beatsPerMinute)
{
	anchorHere ();
	tempo_ = beatsPerMinute;
}

void Transport::anchorHere ()
{
	// Must run before anchorSamples_ moves, since positionBeats() still uses the old anchor.
	anchorBeats_ = positionBeats ();
	anchorSamples_ = positionSamples_;
}

double Transport::positionBeats () const
{
	return anchorBeats_ + static_cast<double> (positionSamples_ - anchorSamples_) / samplesPerBeat ();
}

void Transport::setTimeSignature (std::int32_t numerator, std::int32_t denominator)
{
	// Non-positive values leave the old signature in place, which keeps beatsPerBar() from
	// dividing by zero.
	if (numerator > 0 && denominator > 0)
	{
		timeSigNumerator_ = numerator;
		timeSigDenominator_ = denominator;
	}
}

void Transport::setCycle (bool active, double startBeats, double endBeats)
{
	// An empty or reversed range is stored and reported, but it stays inactive.
	cycleActive_ = active && endBeats > startBeats;
	cycleStart_ = startBeats;
	cycleEnd_ = endBeats;
}

void Transport::locate (double beats)
{
	// Rounds to a whole sample, but the anchor keeps the exact beats. So positionBeats() returns
	// exactly the requested value right after a locate.
	positionSamples_ = std::llround (beats * samplesPerBeat ());
	anchorBeats_ = beats;
	anchorSamples_ = positionSamples_;
}

void Transport::locateSamples (std::int64_t samples)
{
	positionSamples_ = samples;
	anchorBeats_ = static_cast<double> (samples) / samplesPerBeat ();
	anchorSamples_ = samples;
}

ProcessContext Transport::context () const
{
	ProcessContext context {};
	// kPlaying and kCycleActive are added after the mask, so setOmittedFlags cannot remove them.
	context.state = kAllValidFlags & ~omittedFlags_;
	if (playing_)
		context.state |= ProcessContext::kPlaying;
	if (cycleActive_)
		context.state |= ProcessContext::kCycleActive;
	context.sampleRate = sampleRate_;
	context.projectTimeSamples = positionSamples_;
	// System time comes from the rendered samples, not a clock. Example: 44100 samples at 44100 Hz
	// gives 1e9 ns.
	context.systemTime = std::llround (static_cast<double> (continuousSamples_) / sampleRate_ * 1e9);
	context.continousTimeSamples = continuousSamples_;
	const double beats = positionBeats ();
	context.projectTimeMusic = beats;
	// In 4/4, beat 10.5 gives a bar start of 8. Beat -1 gives -4.
	context.barPositionMusic = std::floor (beats / beatsPerBar ()) * beatsPerBar ();
	context.cycleStartMusic = cycleStart_;
	context.cycleEndMusic = cycleEnd_;
	context.tempo = tempo_;
	context.timeSigNumerator = timeSigNumerator_;
	context.timeSigDenominator = timeSigDenominator_;
	context.frameRate.framesPerSecond = kFramesPerSecond;
	context.frameRate.flags = 0;
	context.smpteOffsetSubframes = 0;
	const double clockLength = samplesPerBeat () / kClocksPerBeat;
	const double nextClock = std::ceil (beats * kClocksPerBeat) / kClocksPerBeat;
	// This works out to (nextClock - beats) times samplesPerBeat. Example at 120 bpm and 44100 Hz:
	// beat 0.01 gives 0.03167 × 22050 ≈ 698. On an exact clock the result is 0.
	context.samplesToNextClock =
	    static_cast<Steinberg::int32> (std::lround ((nextClock - beats) * kClocksPerBeat * clockLength));
	return context;
}

void Transport::advance (std::int32_t samples)
{
	// The continuous count moves on even while stopped. The song position moves only while
	// playing.
	continuousSamples_ += samples;
	if (!playing_)
		return;
	positionSamples_ += samples;
	const double beats = positionBeats ();
	if (cycleActive_ && beats >= cycleEnd_)
		locate (cycleStart_ + (beats - cycleEnd_));
}

} // namespace bw3host
