#include "engine/pagewarmer.h"

#include <sys/mman.h>

#include <algorithm>
#include <utility>

namespace bw3 {

namespace {
// Small enough that a stop waits for little, large enough that the walk is mostly kernel work.
constexpr std::size_t kChunkBytes = 64 * 1024;
} // namespace

void PageWarmer::start (std::vector<Range> ranges)
{
	stop ();
	if (ranges.empty ())
		return;
	stopping.store (false, std::memory_order_relaxed);
	worker = std::thread ([this, walked = std::move (ranges)] { walk (walked); });
}

void PageWarmer::stop ()
{
	if (!worker.joinable ())
		return;
	stopping.store (true, std::memory_order_relaxed);
	worker.join ();
}

void PageWarmer::walk (const std::vector<Range>& ranges) const
{
	for (std::size_t offset = 0; !stopping.load (std::memory_order_relaxed); offset += kChunkBytes)
	{
		bool more = false;
		for (const Range& range : ranges)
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
