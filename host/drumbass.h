#pragma once

#include "host/wav.h"

namespace bw3host {

struct DrumBassSettings
{
	std::uint32_t sampleRate = 44100;
	double tempo = 174.0;
	double seconds = 8.0;
	int channels = 2;
};

// A synthetic drum-and-bass loop for rendering without an input file: two-step kick, backbeat
// snare, eighth-note hats panned a little right, and a saw bass line on the eighths. The same
// settings always give the same samples (the noise has its own fixed-seed generator), peaking at 0.8.
Audio generateDrumBass (const DrumBassSettings& settings);

} // namespace bw3host
