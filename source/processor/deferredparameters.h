#pragma once
// Parameter values that a process call received while the main thread held the engine. That call
// must not touch the engine, so it leaves the latest value of each parameter here, and whoever holds
// the engine next (the next block, or the main thread) applies it. One writer (the process call)
// and one reader at a time (the engine's holder); neither waits for the other: a value that the
// writer is changing while the reader looks is left for the reader's next look.

#include "paramids.h"

#include <atomic>
#include <cmath>
#include <cstdint>

namespace bw3 {

using Steinberg::int32;

class DeferredParameters
{
public:
	// Writer
	void defer (int32 id, double value)
	{
		// A value that is not a number must not take the place of one waiting here.
		if (id < 0 || id >= static_cast<int32> (kParamCount) || !std::isfinite (value))
			return;
		Slot& slot = slots[id];
		const std::uint32_t version = slot.version.load (std::memory_order_relaxed);
		slot.version.store (version + 1, std::memory_order_relaxed); // odd: being written
		std::atomic_thread_fence (std::memory_order_release);
		slot.value.store (value, std::memory_order_relaxed);
		slot.version.store (version + 2, std::memory_order_release);
		deferrals.fetch_add (1, std::memory_order_release);
	}

	// Reader, holding the engine: hands each value deferred since the last look to `apply`, in
	// parameter order. Costs one load when nothing was deferred.
	template <typename Apply>
	void drain (Apply&& apply)
	{
		const std::uint32_t seen = deferrals.load (std::memory_order_acquire);
		if (seen == deferralsSeen)
			return;
		bool complete = true;
		for (int32 id = 0; id < static_cast<int32> (kParamCount); ++id)
		{
			Slot& slot = slots[id];
			const std::uint32_t version = slot.version.load (std::memory_order_acquire);
			if (version == versionsApplied[id])
				continue;
			const double value = slot.value.load (std::memory_order_relaxed);
			std::atomic_thread_fence (std::memory_order_acquire);
			if ((version & 1) != 0 || slot.version.load (std::memory_order_relaxed) != version)
			{
				complete = false;
				continue;
			}
			versionsApplied[id] = version;
			apply (id, value);
		}
		if (complete)
			deferralsSeen = seen;
	}

private:
	struct Slot
	{
		std::atomic<std::uint32_t> version {0};
		std::atomic<double> value {0};
	};

	Slot slots[kParamCount];
	std::atomic<std::uint32_t> deferrals {0};
	// Reader only
	std::uint32_t versionsApplied[kParamCount] = {};
	std::uint32_t deferralsSeen = 0;
};

} // namespace bw3
