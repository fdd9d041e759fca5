#pragma once

#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <cstdint>

namespace bw3host {

// The host's musical transport, controlled by the caller, and the ProcessContext built from it for
// each block. While playing, the song position moves on in samples by every processed block and
// wraps at the cycle end when a cycle is on; the continuous sample count and the system time move
// on with every block. As in real hosts the position in quarter notes is worked out from the
// samples: the samples since the last locate or tempo change at the tempo since then, so no
// rounding error builds up from block to block.
class Transport
{
public:
	static constexpr std::uint32_t kAllValidFlags =
	    Steinberg::Vst::ProcessContext::kSystemTimeValid | Steinberg::Vst::ProcessContext::kContTimeValid |
	    Steinberg::Vst::ProcessContext::kProjectTimeMusicValid | Steinberg::Vst::ProcessContext::kBarPositionValid |
	    Steinberg::Vst::ProcessContext::kCycleValid | Steinberg::Vst::ProcessContext::kTempoValid |
	    Steinberg::Vst::ProcessContext::kTimeSigValid | Steinberg::Vst::ProcessContext::kSmpteValid |
	    Steinberg::Vst::ProcessContext::kClockValid;

	explicit Transport (double sampleRate = 44100.0)
	: sampleRate_ (sampleRate)
	{}

	void setSampleRate (double sampleRate);
	void setTempo (double beatsPerMinute);
	void setPlaying (bool playing) { playing_ = playing; }
	void setTimeSignature (std::int32_t numerator, std::int32_t denominator);
	void setCycle (bool active, double startBeats, double endBeats);
	// Moves the song position (a click on the timeline). Negative positions are a count-in.
	void locate (double beats);
	void locateSamples (std::int64_t samples);
	// Flags to leave out of the context, to imitate hosts that send less (e.g. kTempoValid).
	void setOmittedFlags (std::uint32_t flags) { omittedFlags_ = flags; }
	// Without a context the plug-in gets ProcessData::processContext == nullptr.
	void setContextEnabled (bool enabled) { contextEnabled_ = enabled; }

	double sampleRate () const { return sampleRate_; }
	double tempo () const { return tempo_; }
	bool playing () const { return playing_; }
	bool cycleActive () const { return cycleActive_; }
	double cycleStart () const { return cycleStart_; }
	double cycleEnd () const { return cycleEnd_; }
	double positionBeats () const;
	std::int64_t positionSamples () const { return positionSamples_; }
	std::int64_t continuousSamples () const { return continuousSamples_; }
	bool contextEnabled () const { return contextEnabled_; }
	double samplesPerBeat () const { return 60.0 * sampleRate_ / tempo_; }

	// The context for the block that starts now.
	Steinberg::Vst::ProcessContext context () const;
	// Moves time on after a block of this many samples.
	void advance (std::int32_t samples);

private:
	double beatsPerBar () const { return timeSigNumerator_ * 4.0 / timeSigDenominator_; }
	void anchorHere ();

	double sampleRate_;
	double tempo_ = 120.0;
	bool playing_ = false;
	std::int32_t timeSigNumerator_ = 4;
	std::int32_t timeSigDenominator_ = 4;
	bool cycleActive_ = false;
	double cycleStart_ = 0.0;
	double cycleEnd_ = 0.0;
	// The musical position at anchorSamples_; later positions count on from there.
	double anchorBeats_ = 0.0;
	std::int64_t anchorSamples_ = 0;
	std::int64_t positionSamples_ = 0;
	std::int64_t continuousSamples_ = 0;
	std::uint32_t omittedFlags_ = 0;
	bool contextEnabled_ = true;
};

} // namespace bw3host
