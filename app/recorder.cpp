/*
 * start creates the file and a writer thread; on the audio thread, write copies each block into
 * the channels' own stretches of ring_ and advances written_. Every 10 ms the writer thread, in
 * runWriter, drains from read_ up to written_ in chunks of up to 4096 frames, interleaves them
 * into scratch_ and appends them to the file. written_ and read_ only grow, each has one writer
 * thread, and their difference is the ring's fill. The writer fills ending_ and publishes it
 * through finished_; the main thread collects it with takeEnding, which joins the thread.
 */
#include "app/recorder.h"

#include <algorithm>
#include <chrono>

namespace bw3live {

namespace {
constexpr auto kWriterPeriod = std::chrono::milliseconds (10);
constexpr size_t kChunkFrames = 4096;
} // namespace

Recorder::Recorder (size_t ringFrames)
: ringFrames_ (ringFrames)
, ring_ (ringFrames * kMaxChannels, 0.f)
, scratch_ (kChunkFrames * kMaxChannels)
{}

Recorder::~Recorder ()
{
	stop ();
	// takeEnding joins only a writer that has finished; the join below waits for one that is still
	// draining.
	takeEnding ();
	if (writer_.joinable ())
		writer_.join ();
}

bool Recorder::start (const Take& take, std::string& error)
{
	if (running ())
	{
		error = "a recording to " + take_.path + " runs";
		return false;
	}
	if (take.channels == 0 || take.channels > kMaxChannels)
	{
		error = "1 to 4 channels";
		return false;
	}
	if (!file_.create (take.path, take.sampleRate, take.channels, error))
		return false;
	take_ = take;
	ending_ = {take.path, 0, 0, {}};
	dropped_.store (0);
	// The ring starts the take empty: written_ is never reset, so read_ catches up to it.
	read_.store (written_.load ());
	stopRequested_.store (false);
	finished_.store (false);
	writer_ = std::thread ([this] { runWriter (); });
	// Set last, with release: the audio thread's acquire in accepting() then sees take_ and the
	// file ready.
	accepting_.store (true, std::memory_order_release);
	return true;
}

void Recorder::stop () { stopRequested_.store (true); }

std::optional<Recorder::Ending> Recorder::takeEnding ()
{
	if (!writer_.joinable () || !finished_.load (std::memory_order_acquire))
		return std::nullopt;
	writer_.join ();
	return ending_;
}

void Recorder::write (const float* const* channels, std::int32_t offset, std::int32_t count)
{
	const std::uint64_t head = written_.load (std::memory_order_relaxed);
	// The ring size minus frames not yet drained: a ring of 262144 frames with head 300000 and
	// read 100000 leaves 62144.
	const std::uint64_t room = ringFrames_ - (head - read_.load (std::memory_order_acquire));
	const auto taken = static_cast<std::int32_t> (std::min<std::uint64_t> (room, static_cast<std::uint64_t> (count)));
	// Each channel has its own stretch of the ring: whole runs are copied, in at most two pieces.
	const size_t slot = head % ringFrames_;
	const auto firstPiece =
	    static_cast<std::int32_t> (std::min<size_t> (static_cast<size_t> (taken), ringFrames_ - slot));
	for (std::uint16_t channel = 0; channel < take_.channels; ++channel)
	{
		float* stretch = &ring_[channel * ringFrames_];
		std::copy_n (channels[channel] + offset, firstPiece, stretch + slot);
		std::copy_n (channels[channel] + offset + firstPiece, taken - firstPiece, stretch);
	}
	// Release, so the writer's acquire on written_ sees the copied samples.
	written_.store (head + static_cast<std::uint64_t> (taken), std::memory_order_release);
	// Frames that did not fit are lost; only their count is kept.
	if (taken < count)
		dropped_.fetch_add (static_cast<std::uint64_t> (count - taken), std::memory_order_relaxed);
}

bool Recorder::drain ()
{
	const std::uint64_t end = written_.load (std::memory_order_acquire);
	std::uint64_t at = read_.load (std::memory_order_relaxed);
	while (at < end)
	{
		std::uint64_t frames = std::min<std::uint64_t> (end - at, kChunkFrames);
		// frameLimit caps the file's length, so the last chunk is cut to what is left under it.
		if (take_.frameLimit > 0)
			frames = std::min (frames, take_.frameLimit - file_.frames ());
		// Once the limit is reached, the frames left in the ring are not written.
		if (frames == 0)
			break;
		for (std::uint64_t i = 0; i < frames; ++i)
			for (std::uint16_t channel = 0; channel < take_.channels; ++channel)
				scratch_[i * take_.channels + channel] = ring_[channel * ringFrames_ + (at + i) % ringFrames_];
		at += frames;
		// Advanced before the append: scratch_ already holds the copy, so the audio thread may
		// reuse these slots.
		read_.store (at, std::memory_order_release);
		// An append error goes straight into the ending's reason.
		if (!file_.append (scratch_.data (), frames, ending_.error))
			return false;
	}
	return true;
}

void Recorder::runWriter ()
{
	for (;;)
	{
		// Read before the last drain: everything the audio thread wrote before the stop is kept.
		const bool stopping = stopRequested_.load ();
		// The loop ends on a write error, a stop, or a reached frame limit.
		if (!drain () || stopping || (take_.frameLimit > 0 && file_.frames () >= take_.frameLimit))
			break;
		std::this_thread::sleep_for (kWriterPeriod);
	}
	// The audio thread stops writing once this is false.
	accepting_.store (false, std::memory_order_release);
	std::string error;
	// A finish error is kept only when no earlier error was recorded, so the first cause is
	// reported.
	if (!file_.finish (error) && ending_.error.empty ())
		ending_.error = error;
	ending_.frames = file_.frames ();
	ending_.dropped = dropped_.load ();
	// Release, so takeEnding's acquire sees ending_ complete.
	finished_.store (true, std::memory_order_release);
}

} // namespace bw3live
