/*
 * Converts between RIFF WAVE bytes and planar float Audio, with file wrappers for both directions.
 * decodeWav walks the chunks after the 12-byte RIFF/WAVE header and lets parseFormat fill a Format
 * from the fmt chunk. It then decodes the first data chunk frame by frame through decodeSample,
 * and refuses a data chunk that comes before any fmt chunk. encodeWav always writes 32-bit float
 * with fmt, fact and data chunks, and relies on writeWav having checked that all channels share
 * one length. readWav and writeWav add the file I/O and put the path in front of any error.
 */
#include "host/wav.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace bw3host {
namespace {

// Format codes as they appear in the first field of the fmt chunk; 0xFFFE defers the real code to
// the sub-format.
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Little-endian reads from bytes the caller has bounds-checked; e.g. bytes 0x34 0x12 give 0x1234.
std::uint16_t readU16 (const std::uint8_t* p) { return static_cast<std::uint16_t> (p[0] | (p[1] << 8)); }
std::uint32_t readU32 (const std::uint8_t* p)
{
	return static_cast<std::uint32_t> (p[0]) | (static_cast<std::uint32_t> (p[1]) << 8) |
	       (static_cast<std::uint32_t> (p[2]) << 16) | (static_cast<std::uint32_t> (p[3]) << 24);
}

// Little-endian appenders, low byte first, the mirror of readU16 and readU32.
void writeU16 (std::vector<std::uint8_t>& out, std::uint16_t value)
{
	out.push_back (static_cast<std::uint8_t> (value));
	out.push_back (static_cast<std::uint8_t> (value >> 8));
}
void writeU32 (std::vector<std::uint8_t>& out, std::uint32_t value)
{
	for (int shift = 0; shift < 32; shift += 8)
		out.push_back (static_cast<std::uint8_t> (value >> shift));
}
// Appends exactly four characters; the tag's terminator is not written.
void writeTag (std::vector<std::uint8_t>& out, const char* tag)
{
	for (int i = 0; i < 4; ++i)
		out.push_back (static_cast<std::uint8_t> (tag[i]));
}

// After a successful parseFormat, encoding is kFormatPcm or kFormatFloat, never the extensible
// code.
struct Format
{
	std::uint16_t encoding = 0;
	std::uint16_t channels = 0;
	std::uint32_t sampleRate = 0;
	std::uint16_t bitsPerSample = 0;
};

// Reads fixed offsets of the fmt body: the code at 0, channels at 2, rate at 4 and bits at 14. The
// byte rate and block align between them are ignored, and the frame size is later recomputed from
// bits and channels. Accepting only 16- or 24-bit PCM or 32-bit float with nonzero channels and
// rate keeps that frame size above zero in decodeWav.
bool parseFormat (const std::uint8_t* chunk, std::uint32_t size, Format& format, std::string& error)
{
	if (size < 16)
	{
		error = "fmt chunk too short";
		return false;
	}
	format.encoding = readU16 (chunk);
	format.channels = readU16 (chunk + 2);
	format.sampleRate = readU32 (chunk + 4);
	format.bitsPerSample = readU16 (chunk + 14);
	if (format.encoding == kFormatExtensible)
	{
		// The sub-format GUID starts with the plain format code.
		if (size < 40)
		{
			error = "extensible fmt chunk too short";
			return false;
		}
		// Offset 24 lies past the 16 basic bytes, the extension size, the valid bits and the
		// channel mask.
		format.encoding = readU16 (chunk + 24);
	}
	const bool pcm = format.encoding == kFormatPcm && (format.bitsPerSample == 16 || format.bitsPerSample == 24);
	const bool floating = format.encoding == kFormatFloat && format.bitsPerSample == 32;
	if (!pcm && !floating)
	{
		error = "unsupported sample format (code " + std::to_string (format.encoding) + ", " +
		        std::to_string (format.bitsPerSample) + " bits); 16/24-bit PCM and 32-bit float are supported";
		return false;
	}
	if (format.channels == 0 || format.sampleRate == 0)
	{
		error = "no channels or no sample rate";
		return false;
	}
	return true;
}

// Integers are scaled to about [-1, 1); 16-bit divides by 32768, so 0x8000 gives -1.0. Floats are
// copied bit for bit, so values outside that range pass through.
float decodeSample (const std::uint8_t* p, const Format& format)
{
	if (format.encoding == kFormatFloat)
	{
		const std::uint32_t bits = readU32 (p);
		float value;
		std::memcpy (&value, &bits, sizeof value);
		return value;
	}
	if (format.bitsPerSample == 16)
		return static_cast<float> (static_cast<std::int16_t> (readU16 (p))) / 32768.0f;
	// Places the three bytes in the top of a 32-bit word, then shifts the signed value right by 8
	// to sign-extend it; e.g. FF FF 7F gives 0x7FFFFF00 >> 8 = 8388607, just under 1.0 after the
	// divide.
	const std::int32_t value = static_cast<std::int32_t> ((static_cast<std::uint32_t> (p[0]) << 8) |
	                                                      (static_cast<std::uint32_t> (p[1]) << 16) |
	                                                      (static_cast<std::uint32_t> (p[2]) << 24)) >>
	                           8;
	return static_cast<float> (value) / 8388608.0f;
}

} // namespace

// Returns at the first data chunk, so nothing after it is read. A second fmt chunk before data
// overwrites the first. audio is written only on the success path.
bool decodeWav (const std::vector<std::uint8_t>& bytes, Audio& audio, std::string& error)
{
	if (bytes.size () < 12 || std::memcmp (bytes.data (), "RIFF", 4) != 0 ||
	    std::memcmp (bytes.data () + 8, "WAVE", 4) != 0)
	{
		error = "not a RIFF WAVE file";
		return false;
	}
	Format format;
	bool haveFormat = false;
	size_t position = 12;
	// Stops when fewer than 8 bytes remain for a chunk header; shorter trailing bytes are ignored.
	while (position + 8 <= bytes.size ())
	{
		const std::uint8_t* header = bytes.data () + position;
		const std::uint32_t size = readU32 (header + 4);
		const size_t body = position + 8;
		// Bytes after this chunk's header, used to reject or clamp sizes that run past the end.
		const size_t available = bytes.size () - body;
		if (std::memcmp (header, "fmt ", 4) == 0)
		{
			// Unlike data, a fmt chunk must be whole.
			if (size > available)
			{
				error = "truncated fmt chunk";
				return false;
			}
			if (!parseFormat (bytes.data () + body, size, format, error))
				return false;
			haveFormat = true;
		}
		else if (std::memcmp (header, "data", 4) == 0)
		{
			if (!haveFormat)
			{
				error = "data chunk before fmt chunk";
				return false;
			}
			// A truncated file (or a streaming writer's 0xFFFFFFFF size) keeps what is there.
			const size_t dataSize = std::min<size_t> (size, available);
			const size_t bytesPerSample = format.bitsPerSample / 8;
			const size_t frameSize = bytesPerSample * format.channels;
			// Bytes that do not fill a whole frame are dropped; e.g. stereo 24-bit has 6-byte
			// frames, so 100 bytes give 16 frames.
			const size_t frames = dataSize / frameSize;
			audio.sampleRate = format.sampleRate;
			// Replaces any channels audio had with format.channels zeroed vectors of length
			// frames, which the loop below fills by de-interleaving.
			audio.channels.assign (format.channels, std::vector<float> (frames));
			const std::uint8_t* samples = bytes.data () + body;
			for (size_t frame = 0; frame < frames; ++frame)
				for (size_t channel = 0; channel < format.channels; ++channel)
					audio.channels[channel][frame] =
					    decodeSample (samples + frame * frameSize + channel * bytesPerSample, format);
			return true;
		}
		// Chunks are padded to even sizes.
		position = body + size + (size & 1);
	}
	// Reached only when the chunk walk runs off the end without a data chunk.
	error = haveFormat ? "no data chunk" : "no fmt chunk";
	return false;
}

// The header is 58 bytes: 12 for RIFF/WAVE, 26 for fmt, 12 for fact and 8 for the data header.
std::vector<std::uint8_t> encodeWav (const Audio& audio)
{
	const auto channels = static_cast<std::uint16_t> (audio.channels.size ());
	const auto frames = static_cast<std::uint32_t> (audio.frames ());
	const std::uint32_t dataSize = frames * channels * 4;
	std::vector<std::uint8_t> out;
	out.reserve (58 + dataSize);
	writeTag (out, "RIFF");
	// The RIFF size counts everything after this field: the WAVE tag plus each chunk with its
	// 8-byte header.
	writeU32 (out, 4 + (8 + 18) + (8 + 4) + (8 + dataSize));
	writeTag (out, "WAVE");
	writeTag (out, "fmt ");
	// An 18-byte fmt body: the 16 basic bytes plus the zero extension size written last.
	writeU32 (out, 18);
	writeU16 (out, kFormatFloat);
	writeU16 (out, channels);
	writeU32 (out, audio.sampleRate);
	// Byte rate, then block align, at 4 bytes per sample per channel; e.g. stereo at 48000 Hz
	// gives 384000 and 8.
	writeU32 (out, audio.sampleRate * channels * 4);
	writeU16 (out, static_cast<std::uint16_t> (channels * 4));
	writeU16 (out, 32);
	writeU16 (out, 0);
	// Non-PCM formats carry the frame count in a fact chunk.
	writeTag (out, "fact");
	writeU32 (out, 4);
	writeU32 (out, frames);
	writeTag (out, "data");
	writeU32 (out, dataSize);
	// Interleaves frame by frame and copies each float's bits, so decodeSample's memcpy reads back
	// the same value.
	for (std::uint32_t frame = 0; frame < frames; ++frame)
	{
		for (const auto& channel : audio.channels)
		{
			std::uint32_t bits;
			std::memcpy (&bits, &channel[frame], sizeof bits);
			writeU32 (out, bits);
		}
	}
	return out;
}

// Reads the whole file into memory before decoding; an empty file gets decodeWav's "not a RIFF
// WAVE file".
bool readWav (const std::string& path, Audio& audio, std::string& error)
{
	std::ifstream file (path, std::ios::binary);
	if (!file)
	{
		error = "cannot open '" + path + "'";
		return false;
	}
	const std::vector<std::uint8_t> bytes ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char> ());
	if (!decodeWav (bytes, audio, error))
	{
		error = "'" + path + "': " + error;
		return false;
	}
	return true;
}

// Checks each channel against the first channel's length before encoding, so ragged input writes
// nothing.
bool writeWav (const std::string& path, const Audio& audio, std::string& error)
{
	for (const auto& channel : audio.channels)
	{
		if (channel.size () != audio.frames ())
		{
			error = "channels of different lengths";
			return false;
		}
	}
	const std::vector<std::uint8_t> bytes = encodeWav (audio);
	// Cleared so that a value left by earlier calls is not reported as the cause.
	errno = 0;
	std::ofstream file (path, std::ios::binary);
	// The flush pushes buffered bytes out, so a failed write is caught here rather than only when
	// the stream is destroyed.
	if (!file ||
	    !file.write (reinterpret_cast<const char*> (bytes.data ()), static_cast<std::streamsize> (bytes.size ())) ||
	    !file.flush ())
	{
		// The streams keep the system's reason in errno.
		error = "cannot write '" + path + "'" + (errno != 0 ? std::string (": ") + std::strerror (errno) : "");
		return false;
	}
	return true;
}

} // namespace bw3host
