#pragma once
// How much of each period the process callback takes: the JACK server's own load figure is the
// whole graph's. Measured on the audio thread with the monotonic clock (read in user space, no
// system call) and published atomically for the main thread.

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace bw3live {

class CallbackLoad
{
public:
	static std::int64_t now ()
	{
		timespec time {};
		clock_gettime (CLOCK_MONOTONIC, &time);
		return static_cast<std::int64_t> (time.tv_sec) * 1000000000 + time.tv_nsec;
	}

	// Audio thread: one callback took `nanoseconds` of a period of `frames` at `sampleRate`.
	void record (std::int64_t nanoseconds, std::uint32_t frames, double sampleRate)
	{
		if (frames == 0 || sampleRate <= 0.0)
			return;
		const double period = frames / sampleRate;
		const double load = static_cast<double> (nanoseconds) * 1e-9 / period;
		// The average over about half a second; the peak falls back over about two seconds.
		average_ += std::min (1.0, period / 0.5) * (load - average_);
		peak_ = std::max (load, peak_ - std::min (1.0, period / 2.0) * peak_);
		publishedAverage_.store (average_, std::memory_order_relaxed);
		publishedPeak_.store (peak_, std::memory_order_relaxed);
	}

	// Main thread, in percent of the period.
	double averagePercent () const { return 100.0 * publishedAverage_.load (std::memory_order_relaxed); }
	double peakPercent () const { return 100.0 * publishedPeak_.load (std::memory_order_relaxed); }

private:
	double average_ = 0.0; // audio thread
	double peak_ = 0.0;    // audio thread
	std::atomic<double> publishedAverage_ {0.0};
	std::atomic<double> publishedPeak_ {0.0};
};

} // namespace bw3live
