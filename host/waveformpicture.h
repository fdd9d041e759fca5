#pragma once

#include "host/wav.h"

#include <string>
#include <vector>

namespace bw3host {

struct PictureMarker
{
	double seconds = 0.0;
	std::string label;
};

// A PNG with the input's waveform above the output's (min/max per pixel column, left above right), a time axis in seconds and a labelled line at each marker.
bool writeWaveformPicture (const std::string& path, const Audio& input, const Audio& output,
                           const std::vector<PictureMarker>& markers, std::string& error);

} // namespace bw3host
