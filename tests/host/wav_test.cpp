/*
 * Tests encoding and decoding of WAVE files between bytes or files and Audio, whose channels hold
 * float samples. The helpers build little-endian RIFF bytes by hand, so the decoder can be fed 16-
 * and 24-bit PCM, extra chunks, truncated data and malformed layouts. Each rejection is checked
 * for its reason.
 */
#include "host/wav.h"

#include <gtest/gtest.h>

#include <cstring>

namespace bw3host {
namespace {

using ByteVector = std::vector<std::uint8_t>;

void appendU16 (ByteVector& out, std::uint16_t value)
{
	out.push_back (static_cast<std::uint8_t> (value));
	out.push_back (static_cast<std::uint8_t> (value >> 8));
}

void appendU32 (ByteVector& out, std::uint32_t value)
{
	// Four bytes, least significant first, as RIFF stores integers.
	for (int shift = 0; shift < 32; shift += 8)
		out.push_back (static_cast<std::uint8_t> (value >> shift));
}

void appendTag (ByteVector& out, const char* tag)
{
	// Copies exactly four characters; no terminator goes into the file.
	for (int i = 0; i < 4; ++i)
		out.push_back (static_cast<std::uint8_t> (tag[i]));
}

// A WAVE file with the given format and raw sample bytes, optionally with a junk chunk of odd size
// before the data.
ByteVector waveFile (std::uint16_t format, std::uint16_t channels, std::uint16_t bits, const ByteVector& samples,
                     bool junk = false)
{
	ByteVector body;
	appendTag (body, "WAVE");
	appendTag (body, "fmt ");
	// A 16-byte fmt chunk, the plain form with no extension size.
	appendU32 (body, 16);
	appendU16 (body, format);
	appendU16 (body, channels);
	appendU32 (body, 48000);
	// Byte rate and then block align, both derived from channels and bits: for stereo 16-bit,
	// 192000 and 4.
	appendU32 (body, 48000u * channels * bits / 8);
	appendU16 (body, static_cast<std::uint16_t> (channels * bits / 8));
	appendU16 (body, bits);
	if (junk)
	{
		appendTag (body, "JUNK");
		appendU32 (body, 3);
		// Three data bytes and a zero pad, since RIFF chunks of odd size are padded to an even
		// length; the reader must skip the pad to find data.
		body.insert (body.end (), {1, 2, 3, 0});
	}
	appendTag (body, "data");
	appendU32 (body, static_cast<std::uint32_t> (samples.size ()));
	body.insert (body.end (), samples.begin (), samples.end ());
	ByteVector file;
	appendTag (file, "RIFF");
	// The RIFF size counts everything after the size field, from WAVE on.
	appendU32 (file, static_cast<std::uint32_t> (body.size ()));
	file.insert (file.end (), body.begin (), body.end ());
	return file;
}

TEST (HostWav, FloatRoundTripKeepsEverySampleExactly)
{
	Audio audio;
	audio.sampleRate = 96000;
	// Values beyond ±1 and below 1e-6 check that the float path neither clips nor rounds.
	audio.channels = {{0.0f, 0.5f, -1.0f, 1e-7f, 3.25f}, {-0.25f, 0.125f, 1.0f, -1e-7f, -3.25f}};
	Audio decoded;
	std::string error;
	ASSERT_TRUE (decodeWav (encodeWav (audio), decoded, error)) << error;
	EXPECT_EQ (decoded.sampleRate, 96000u);
	EXPECT_EQ (decoded.channels, audio.channels);

	const std::string path = std::string (BW3_HOST_TEST_OUTPUT_DIR) + "/roundtrip.wav";
	ASSERT_TRUE (writeWav (path, audio, error)) << error;
	Audio fromFile;
	ASSERT_TRUE (readWav (path, fromFile, error)) << error;
	EXPECT_EQ (fromFile.channels, audio.channels);
}

TEST (HostWav, EncodedHeaderIsStandardFloatWave)
{
	Audio audio;
	audio.sampleRate = 44100;
	audio.channels = {{0.5f}, {0.25f}};
	const ByteVector bytes = encodeWav (audio);
	// 58 header bytes: 12 of RIFF, 26 of fmt with its extension size, 12 of fact and 8 of the data
	// header; then one stereo frame of two 4-byte floats.
	ASSERT_EQ (bytes.size (), 58u + 8u);
	EXPECT_EQ (std::memcmp (bytes.data (), "RIFF", 4), 0);
	// Only the low byte of the size is compared; 58 fits in it.
	EXPECT_EQ (bytes[4], bytes.size () - 8);
	EXPECT_EQ (bytes[20], 3);  // IEEE float
	EXPECT_EQ (bytes[22], 2);  // channels
	EXPECT_EQ (bytes[34], 32); // bits
	EXPECT_EQ (std::memcmp (bytes.data () + 38, "fact", 4), 0);
	EXPECT_EQ (std::memcmp (bytes.data () + 50, "data", 4), 0);
}

TEST (HostWav, Reads16BitPcmInterleavedAndSkipsOtherChunks)
{
	// Frames: (0, -32768), (16384, 32767)
	const ByteVector samples {0x00, 0x00, 0x00, 0x80, 0x00, 0x40, 0xFF, 0x7F};
	Audio audio;
	std::string error;
	ASSERT_TRUE (decodeWav (waveFile (1, 2, 16, samples, true), audio, error)) << error;
	EXPECT_EQ (audio.sampleRate, 48000u);
	ASSERT_EQ (audio.frames (), 2u);
	EXPECT_FLOAT_EQ (audio.channels[0][0], 0.0f);
	EXPECT_FLOAT_EQ (audio.channels[1][0], -1.0f);
	EXPECT_FLOAT_EQ (audio.channels[0][1], 0.5f);
	EXPECT_FLOAT_EQ (audio.channels[1][1], 32767.0f / 32768.0f);
}

TEST (HostWav, Reads24BitPcmWithSignExtension)
{
	// Little-endian 0xC00000 sign-extends to -4194304, half of -8388608; 0x7FFFFF is the largest
	// positive value.
	const ByteVector samples {0x00, 0x00, 0xC0, 0xFF, 0xFF, 0x7F};
	Audio audio;
	std::string error;
	ASSERT_TRUE (decodeWav (waveFile (1, 1, 24, samples), audio, error)) << error;
	ASSERT_EQ (audio.frames (), 2u);
	EXPECT_FLOAT_EQ (audio.channels[0][0], -0.5f);
	EXPECT_FLOAT_EQ (audio.channels[0][1], 8388607.0f / 8388608.0f);
}

TEST (HostWav, TruncatedDataKeepsTheWholeFrames)
{
	ByteVector file = waveFile (1, 2, 16, {0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40});
	// Eight data bytes are two stereo 16-bit frames; cutting three leaves one whole frame and one
	// stray byte, while the chunk header still claims eight.
	file.resize (file.size () - 3);
	Audio audio;
	std::string error;
	ASSERT_TRUE (decodeWav (file, audio, error)) << error;
	EXPECT_EQ (audio.frames (), 1u);
}

TEST (HostWav, RejectsWhatItCannotReadWithAReason)
{
	struct Case
	{
		const char* name;
		ByteVector bytes;
		const char* reason;
	};
	ByteVector dataFirst;
	appendTag (dataFirst, "RIFF");
	// The RIFF size 12 covers WAVE and an empty data chunk header, with no fmt chunk before it.
	appendU32 (dataFirst, 12);
	appendTag (dataFirst, "WAVE");
	appendTag (dataFirst, "data");
	appendU32 (dataFirst, 0);
	const Case cases[] = {
	    {"empty", {}, "not a RIFF WAVE file"},
	    {"8-bit", waveFile (1, 1, 8, {0x80}), "unsupported sample format"},
	    {"64-bit float", waveFile (3, 1, 64, ByteVector (8, 0)), "unsupported sample format"},
	    {"data before fmt", dataFirst, "data chunk before fmt chunk"},
	    {"no channels", waveFile (1, 0, 16, {}), "no channels"},
	};
	for (const Case& c : cases)
	{
		Audio audio;
		std::string error;
		EXPECT_FALSE (decodeWav (c.bytes, audio, error)) << c.name;
		// Reasons are matched as substrings, so the message may carry more around them.
		EXPECT_NE (error.find (c.reason), std::string::npos) << c.name << ": " << error;
	}
	Audio audio;
	std::string error;
	EXPECT_FALSE (readWav ("/nonexistent/file.wav", audio, error));
	EXPECT_NE (error.find ("cannot open"), std::string::npos);
}

} // namespace
} // namespace bw3host
