#pragma once
// Makes memory resident on a thread of its own, ahead of the audio thread's first pass through it.
// On some machines the first use of each page costs tens of microseconds; done for whole buffers
// at activation, that held a host up for tens of milliseconds per instance. The ranges are walked
// side by side from their starts, which is the order the engine first writes them in, and at a
// few hundred times the speed it writes them in real time.
//
// Only the kernel touches the pages (populate advice), never this thread's code: the audio thread
// may be writing the same memory meanwhile, and a page made resident keeps what it holds.

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace bw3 {

class PageWarmer
{
public:
	struct Range
	{
		void* start; // page-aligned
		std::size_t bytes;
	};

	PageWarmer () = default;
	PageWarmer (const PageWarmer&) = delete;
	PageWarmer& operator= (const PageWarmer&) = delete;
	~PageWarmer () { stop (); }

	// Stops any earlier walk first. Where no thread can be started, walks the ranges at once.
	void start (std::vector<Range> ranges);
	// Returns once the walk has ended; the memory may then be unmapped.
	void stop ();

private:
	void walk () const;

	std::vector<Range> walked;
	std::thread worker;
	std::atomic<bool> stopping {false};
};

} // namespace bw3
