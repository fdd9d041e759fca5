#pragma once
// The musical position that this client gives every cycle as JACK timebase master: 4/4 at its
// tempo. A tempo change keeps bar and beat: the position at the change is carried and counted on
// from at the new tempo. A relocation (a locate by any client) starts at the frame's position at the
// tempo in force, counted from frame 0, so that `locate BEATS` and the frame it asks for agree.

#include <jack/transport.h>

#include <atomic>
#include <cstdint>

namespace bw3live {

class MasterTimebase
{
public:
	explicit MasterTimebase (double tempo = 120.0)
	: requestedTempo_ (tempo)
	{}

	// Main thread: the tempo from the next cycle on.
	void setTempo (double tempo) { requestedTempo_.store (tempo); }
	double tempo () const { return requestedTempo_.load (); }
	// The server's rate: the position that a locate asks for has none.
	void setFrameRate (double rate) { frameRate_.store (rate); }

	// Audio thread, from JACK's timebase callback: the bar, beat and tick of `position.frame`.
	void fill (jack_position_t& position, jack_nframes_t periodFrames, bool newPosition);

private:
	double beatsAt (std::int64_t frame, double frameRate) const;

	std::atomic<double> requestedTempo_;
	std::atomic<double> frameRate_ {48000.0};
	// Audio thread only: the position `anchorBeats_` at `anchorFrame_`, counted on at `tempo_`.
	double tempo_ = 0.0;
	std::int64_t anchorFrame_ = 0;
	double anchorBeats_ = 0.0;
	std::int64_t lastFrame_ = -1;
};

// Bar, beat and tick in 4/4 of a position `beats` quarter notes from the start, at `tempo`.
void fillBarBeatTick (jack_position_t& position, double beats, double tempo);
// The same for a tempo that never changed: the position of the frame counted from frame 0.
void fillBarBeatTick (jack_position_t& position, double tempo);

} // namespace bw3live
