#pragma once
// Audio from the audio thread to a WAV file: the audio thread copies each period into a lock-free
// ring and never waits; a writer thread of the take empties the ring into the file. A full ring
// drops the frames that do not fit (counted); a failing disk ends the take with a reason and a
// complete file.

#include "app/wavfilewriter.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace bw3live {

class Recorder
{
public:
	static constexpr std::uint16_t kMaxChannels = 4;
	static constexpr size_t kDefaultRingFrames = size_t (1) << 18; // about 5 s at 48 kHz

	struct Take
	{
		std::string path;
		std::uint32_t sampleRate = 48000;
		std::uint16_t channels = 2;
		std::uint64_t frameLimit = 0; // 0: until stop()
	};

	struct Ending
	{
		std::string path;
		std::uint64_t frames = 0;
		std::uint64_t dropped = 0;
		std::string error; // empty: ended as asked
	};

	// The ring is allocated and written here, so that the audio thread never faults it in.
	explicit Recorder (size_t ringFrames = kDefaultRingFrames);
	~Recorder ();
	Recorder (const Recorder&) = delete;
	Recorder& operator= (const Recorder&) = delete;

	// Main thread. Creates the file and starts its writer; false with a reason when a take runs or
	// the file cannot be created.
	bool start (const Take& take, std::string& error);
	// Main thread: the audio thread's frames so far go into the file, then the take ends.
	void stop ();
	// Main thread: a take runs (its ending not yet taken).
	bool running () const { return writer_.joinable (); }
	const std::string& path () const { return take_.path; }
	// Main thread: the report of a take that has ended, once.
	std::optional<Ending> takeEnding ();

	// Audio thread: whether a take wants frames now.
	bool accepting () const { return accepting_.load (std::memory_order_acquire); }
	// Audio thread: frames [offset, offset + count) of the take's channels, one pointer each.
	void write (const float* const* channels, std::int32_t offset, std::int32_t count);

private:
	void runWriter ();
	// Writer thread: everything in the ring into the file; false on a write error.
	bool drain ();

	const size_t ringFrames_;
	std::vector<float> ring_; // kMaxChannels floats per frame
	// Frames the audio thread put in and the writer took out, ever; on lines of their own.
	alignas (64) std::atomic<std::uint64_t> written_ {0};
	alignas (64) std::atomic<std::uint64_t> read_ {0};
	std::atomic<bool> accepting_ {false};
	std::atomic<std::uint64_t> dropped_ {0};

	Take take_;
	WavFileWriter file_;
	std::vector<float> scratch_; // writer thread
	std::thread writer_;
	std::atomic<bool> stopRequested_ {false};
	std::atomic<bool> finished_ {false};
	Ending ending_;
};

} // namespace bw3live
