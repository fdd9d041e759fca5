#pragma once
// A 32-bit float WAV file written as it grows: the header goes first with sizes that are patched
// when the file is finished, so that whatever ends the writing (a stop, a full disk, a size limit)
// leaves a complete file of the whole frames that reached the disk.

#include <cstdint>
#include <string>

namespace bw3live {

class WavFileWriter
{
public:
	// The largest data size a RIFF header can state, in whole frames of any channel count.
	static constexpr std::uint64_t kMaxDataBytes = 0xffffffffull - 64;

	WavFileWriter () = default;
	~WavFileWriter ();
	WavFileWriter (const WavFileWriter&) = delete;
	WavFileWriter& operator= (const WavFileWriter&) = delete;

	// Creates the file; an existing file (or link) of that name is never overwritten.
	bool create (const std::string& path, std::uint32_t sampleRate, std::uint16_t channels, std::string& error);
	// Interleaved frames. False with a reason when the disk took less than all of them; the file
	// then ends with the frames written before.
	bool append (const float* interleaved, std::uint64_t frames, std::string& error);
	// Patches the header for the whole frames written and closes the file.
	bool finish (std::string& error);

	bool isOpen () const { return descriptor_ >= 0; }
	std::uint64_t frames () const { return dataBytes_ / frameBytes (); }

private:
	std::uint64_t frameBytes () const { return static_cast<std::uint64_t> (channels_) * sizeof (float); }

	int descriptor_ = -1;
	std::uint16_t channels_ = 1;
	std::uint64_t dataBytes_ = 0;
};

} // namespace bw3live
