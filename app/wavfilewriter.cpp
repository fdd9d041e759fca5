/*
 * Writes a 32-bit float WAV file through a raw descriptor. create writes a 44-byte header with a
 * zero data size. append streams interleaved frames after it while counting bytes. finish cuts off
 * any partial frame, patches the two size fields in place and closes the file. The destructor
 * calls finish, so a writer dropped without it is still patched and closed.
 */
#include "app/wavfilewriter.h"

#include "app/writeall.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace bw3live {

namespace {

constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint32_t kHeaderBytes = 44;
constexpr off_t kRiffSizeAt = 4;
constexpr off_t kDataSizeAt = 40;

void put16 (std::uint8_t* at, std::uint16_t value)
{
	at[0] = static_cast<std::uint8_t> (value);
	at[1] = static_cast<std::uint8_t> (value >> 8);
}

void put32 (std::uint8_t* at, std::uint32_t value)
{
	for (int i = 0; i < 4; ++i)
		at[i] = static_cast<std::uint8_t> (value >> (8 * i));
}

bool writeAt (int descriptor, off_t offset, std::uint32_t value)
{
	std::uint8_t bytes[4];
	put32 (bytes, value);
	return ::pwrite (descriptor, bytes, sizeof bytes, offset) == static_cast<ssize_t> (sizeof bytes);
}

} // namespace

WavFileWriter::~WavFileWriter ()
{
	std::string ignored;
	finish (ignored);
}

bool WavFileWriter::create (const std::string& path, std::uint32_t sampleRate, std::uint16_t channels,
                            std::string& error)
{
	// O_EXCL makes create fail on any existing name instead of truncating it.
	descriptor_ = ::open (path.c_str (), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
	if (descriptor_ < 0)
	{
		error = errno == EEXIST ? "it exists already (a recording never overwrites a file)" : std::strerror (errno);
		return false;
	}
	channels_ = channels;
	dataBytes_ = 0;
	std::uint8_t header[kHeaderBytes] = {};
	std::memcpy (header, "RIFF", 4);
	// Until finish, the RIFF size counts only the header after its first 8 bytes, and the data
	// size stays 0.
	put32 (header + 4, kHeaderBytes - 8);
	std::memcpy (header + 8, "WAVEfmt ", 8);
	put32 (header + 16, 16);
	put16 (header + 20, kFormatFloat);
	put16 (header + 22, channels);
	put32 (header + 24, sampleRate);
	// Byte rate and block align: at 48000 Hz with 4 channels a frame is 16 bytes, so the rate is
	// 768000.
	put32 (header + 28, static_cast<std::uint32_t> (sampleRate * frameBytes ()));
	put16 (header + 32, static_cast<std::uint16_t> (frameBytes ()));
	put16 (header + 34, 32);
	std::memcpy (header + 36, "data", 4);
	std::uint64_t written = 0;
	if (!writeAll (descriptor_, header, sizeof header, written, error))
	{
		::close (descriptor_);
		descriptor_ = -1;
		::unlink (path.c_str ());
		return false;
	}
	return true;
}

bool WavFileWriter::append (const float* interleaved, std::uint64_t frames, std::string& error)
{
	const std::uint64_t bytes = frames * frameBytes ();
	// Checked before writing, so the 32-bit size fields can still hold the total.
	if (dataBytes_ + bytes > kMaxDataBytes)
	{
		error = "the WAV format's 4 GB limit is reached";
		return false;
	}
	// writeAll adds to dataBytes_ even when it fails, so finish still knows what reached the file.
	return writeAll (descriptor_, reinterpret_cast<const std::uint8_t*> (interleaved), bytes, dataBytes_, error);
}

bool WavFileWriter::finish (std::string& error)
{
	if (descriptor_ < 0)
		return true;
	// A frame cut short by a full disk is not part of the file.
	dataBytes_ -= dataBytes_ % frameBytes ();
	// append never lets dataBytes_ pass kMaxDataBytes, so this cast keeps the value.
	const auto dataBytes = static_cast<std::uint32_t> (dataBytes_);
	// The truncate drops a partial frame's bytes before the sizes are written.
	bool done = ::ftruncate (descriptor_, static_cast<off_t> (kHeaderBytes + dataBytes_)) == 0 &&
	            writeAt (descriptor_, kRiffSizeAt, kHeaderBytes - 8 + dataBytes) &&
	            writeAt (descriptor_, kDataSizeAt, dataBytes);
	if (!done)
		error = std::strerror (errno);
	// A close error is reported only when everything before it succeeded, so the first failure's
	// message is kept.
	if (::close (descriptor_) != 0 && done)
	{
		error = std::strerror (errno);
		done = false;
	}
	descriptor_ = -1;
	return done;
}

} // namespace bw3live
