#pragma once
// A fixed-capacity queue between exactly one producer thread and one consumer thread. Neither side
// locks or allocates; the slots live inside the queue.

#include <array>
#include <atomic>
#include <cstddef>

namespace bw3 {

template <typename T, std::size_t Capacity>
class SpscQueue
{
public:
	// Producer. False when the queue is full; the item is then not queued.
	bool push (const T& item)
	{
		const std::size_t head = writeIndex.load (std::memory_order_relaxed);
		const std::size_t next = (head + 1) % kSlots;
		if (next == readIndex.load (std::memory_order_acquire))
			return false;
		slots[head] = item;
		writeIndex.store (next, std::memory_order_release);
		return true;
	}

	// Consumer. Hands the oldest item to `use` in place (no copy) and then frees its slot; false
	// when the queue is empty.
	template <typename Use>
	bool consume (Use&& use)
	{
		const std::size_t tail = readIndex.load (std::memory_order_relaxed);
		if (tail == writeIndex.load (std::memory_order_acquire))
			return false;
		use (static_cast<const T&> (slots[tail]));
		readIndex.store ((tail + 1) % kSlots, std::memory_order_release);
		return true;
	}

private:
	static constexpr std::size_t kSlots = Capacity + 1; // one slot stays free to tell full from empty

	std::array<T, kSlots> slots {};
	std::atomic<std::size_t> writeIndex {0};
	std::atomic<std::size_t> readIndex {0};
};

} // namespace bw3
