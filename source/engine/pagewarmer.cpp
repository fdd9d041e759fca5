#include "engine/pagewarmer.h"

#include <sys/mman.h>

#include <algorithm>
#include <system_error>
#include <utility>

namespace bw3 {

namespace {
// Small enough that a stop waits for little, large enough that the walk is mostly kernel work.
constexpr std::size_t kChunkBytes = 64 * 1024;
} // namespace

void PageWarmer::start (std::vector<Range> ranges)
{
	stop ();
	walked = std::move (ranges);
	// Buffers written whole at creation (no populate advice) leave nothing to walk: no thread then.
	walked.erase (std::remove_if (walked.begin (), walked.end (), [] (const Range& range) { return range.bytes == 0; }),
	              walked.end ());
	if (walked.empty ())
		return;
	stopping.store (false, std::memory_order_relaxed);
	try
	{
		worker = std::thread ([this] { walk (); });
	}
	catch (const std::system_error&)
	{
		// A host out of threads: activation takes longer, the audio thread still finds the pages.
		walk ();
	}
}

void PageWarmer::stop ()
{
	if (!worker.joinable ())
		return;
	stopping.store (true, std::memory_order_relaxed);
	worker.join ();
}

void PageWarmer::walk () const
{
	for (std::size_t offset = 0; !stopping.load (std::memory_order_relaxed); offset += kChunkBytes)
	{
		bool more = false;
		for (const Range& range : walked)
		{
			if (offset >= range.bytes)
				continue;
			more = true;
			// A failure leaves the page to be faulted in where it is first used, as without advice.
			madvise (static_cast<char*> (range.start) + offset, std::min (kChunkBytes, range.bytes - offset),
			         MADV_POPULATE_WRITE);
		}
		if (!more)
			return;
	}
}

} // namespace bw3
