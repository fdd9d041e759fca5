#include "app/timebase.h"

#include <algorithm>
#include <cmath>

namespace bw3live {

namespace {
constexpr double kTicksPerBeat = 1920.0;
constexpr double kBeatsPerBar = 4.0;
} // namespace

void fillBarBeatTick (jack_position_t& position, double beats, double tempo)
{
	const double bar = std::floor (beats / kBeatsPerBar);
	const double inBar = beats - bar * kBeatsPerBar;
	const double beat = std::floor (inBar);
	position.valid = static_cast<jack_position_bits_t> (position.valid | JackPositionBBT | JackTickDouble);
	position.bar = static_cast<int32_t> (bar) + 1;
	position.beat = static_cast<int32_t> (beat) + 1;
	position.tick_double = (inBar - beat) * kTicksPerBeat;
	position.tick = static_cast<int32_t> (position.tick_double);
	position.bar_start_tick = bar * kBeatsPerBar * kTicksPerBeat;
	position.beats_per_bar = static_cast<float> (kBeatsPerBar);
	position.beat_type = 4.0f;
	position.ticks_per_beat = kTicksPerBeat;
	position.beats_per_minute = tempo;
}

void fillBarBeatTick (jack_position_t& position, double tempo)
{
	const double beats = position.frame_rate > 0 ? position.frame * tempo / (60.0 * position.frame_rate) : 0.0;
	fillBarBeatTick (position, beats, tempo);
}

double MasterTimebase::beatsAt (std::int64_t frame, double frameRate) const
{
	return std::max (0.0, anchorBeats_ + static_cast<double> (frame - anchorFrame_) * tempo_ / (60.0 * frameRate));
}

void MasterTimebase::fill (jack_position_t& position, jack_nframes_t periodFrames, bool newPosition)
{
	const double rate = position.frame_rate > 0 ? position.frame_rate : frameRate_.load ();
	const auto frame = static_cast<std::int64_t> (position.frame);
	const double requested = requestedTempo_.load ();
	// JACK also says "new position" when the callback is set again or the transport starts where it
	// stood: only a frame that does not follow on from the last one is a relocation. A frame that
	// jumps without one is a late cycle, and the count goes on through it.
	const bool followsOn = lastFrame_ >= 0 && (frame == lastFrame_ || frame == lastFrame_ + periodFrames);
	if (lastFrame_ < 0 || (newPosition && !followsOn))
	{
		tempo_ = requested;
		anchorFrame_ = frame;
		anchorBeats_ = static_cast<double> (frame) * requested / (60.0 * rate);
	}
	else if (requested != tempo_)
	{
		anchorBeats_ = beatsAt (frame, rate);
		anchorFrame_ = frame;
		tempo_ = requested;
	}
	lastFrame_ = frame;
	fillBarBeatTick (position, beatsAt (frame, rate), tempo_);
}

} // namespace bw3live
