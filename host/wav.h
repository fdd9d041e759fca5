#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bw3host {

// Audio as planar float channels of equal length.
struct Audio
{
	std::uint32_t sampleRate = 44100;
	std::vector<std::vector<float>> channels;

	size_t frames () const { return channels.empty () ? 0 : channels.front ().size (); }
};

// RIFF WAVE files. Reads 16- and 24-bit integer PCM and 32-bit float (also inside
// WAVE_FORMAT_EXTENSIBLE); writes 32-bit float. Both return false and a reason on failure.
bool readWav (const std::string& path, Audio& audio, std::string& error);
bool writeWav (const std::string& path, const Audio& audio, std::string& error);

// The same on bytes in memory, for callers that keep files elsewhere.
bool decodeWav (const std::vector<std::uint8_t>& bytes, Audio& audio, std::string& error);
std::vector<std::uint8_t> encodeWav (const Audio& audio);

} // namespace bw3host
