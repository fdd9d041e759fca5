#include "host/transport.h"

#include <cmath>

namespace bw3host {

using Steinberg::Vst::ProcessContext;

namespace {
constexpr double kClocksPerBeat = 24.0;
constexpr std::int32_t kFramesPerSecond = 30;
} // namespace

void Transport::setTimeSignature(std::int32_t numerator, std::int32_t denominator)
{
	if (numerator > 0 && denominator > 0)
	{
		timeSigNumerator_ = numerator;
		timeSigDenominator_ = denominator;
	}
}

void Transport::setCycle(bool active, double startBeats, double endBeats)
{
	cycleActive_ = active && endBeats > startBeats;
	cycleStart_ = startBeats;
	cycleEnd_ = endBeats;
}

void Transport::locate(double beats)
{
	positionBeats_ = beats;
	positionSamples_ = std::llround(beats * samplesPerBeat());
}

void Transport::locateSamples(std::int64_t samples)
{
	positionSamples_ = samples;
	positionBeats_ = static_cast<double>(samples) / samplesPerBeat();
}

ProcessContext Transport::context() const
{
	ProcessContext context {};
	context.state = kAllValidFlags & ~omittedFlags_;
	if (playing_)
		context.state |= ProcessContext::kPlaying;
	if (cycleActive_)
		context.state |= ProcessContext::kCycleActive;
	context.sampleRate = sampleRate_;
	context.projectTimeSamples = positionSamples_;
	context.systemTime = std::llround(static_cast<double>(continuousSamples_) / sampleRate_ * 1e9);
	context.continousTimeSamples = continuousSamples_;
	context.projectTimeMusic = positionBeats_;
	context.barPositionMusic = std::floor(positionBeats_ / beatsPerBar()) * beatsPerBar();
	context.cycleStartMusic = cycleStart_;
	context.cycleEndMusic = cycleEnd_;
	context.tempo = tempo_;
	context.timeSigNumerator = timeSigNumerator_;
	context.timeSigDenominator = timeSigDenominator_;
	context.frameRate.framesPerSecond = kFramesPerSecond;
	context.frameRate.flags = 0;
	context.smpteOffsetSubframes = 0;
	const double clockLength = samplesPerBeat() / kClocksPerBeat;
	const double nextClock = std::ceil(positionBeats_ * kClocksPerBeat) / kClocksPerBeat;
	context.samplesToNextClock = static_cast<Steinberg::int32>(std::lround((nextClock - positionBeats_) * kClocksPerBeat * clockLength));
	return context;
}

void Transport::advance(std::int32_t samples)
{
	continuousSamples_ += samples;
	if (!playing_)
		return;
	positionSamples_ += samples;
	positionBeats_ += samples / samplesPerBeat();
	if (cycleActive_ && positionBeats_ >= cycleEnd_)
		locate(cycleStart_ + (positionBeats_ - cycleEnd_));
}

} // namespace bw3host
