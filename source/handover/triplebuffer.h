#pragma once
// Hands the latest of a stream of values from one writer thread to one reader thread without locks:
// the writer fills its own buffer and swaps it with the middle one; the reader swaps the middle one
// for its own when it holds something newer. Neither side ever waits; the reader may skip values.

#include <atomic>
#include <cstdint>

namespace bw3 {

template <typename T>
class TripleBuffer
{
public:
	// Writer: the buffer to fill, then publish() it.
	T& back () { return buffers[backIndex]; }
	void publish () { backIndex = middle.exchange (backIndex | kFresh, std::memory_order_acq_rel) & kIndexMask; }

	// Reader: the newest published value (the previous one again when nothing new came).
	const T& latest ()
	{
		if (middle.load (std::memory_order_relaxed) & kFresh)
			frontIndex = middle.exchange (frontIndex, std::memory_order_acq_rel) & kIndexMask;
		return buffers[frontIndex];
	}

private:
	static constexpr std::uint32_t kFresh = 4;
	static constexpr std::uint32_t kIndexMask = 3;

	T buffers[3] {};
	std::uint32_t backIndex = 0;
	std::atomic<std::uint32_t> middle {1};
	std::uint32_t frontIndex = 2;
};

} // namespace bw3
