/*
 * Replaces the global operator new and delete with malloc and free, counting each operator new
 * made while the calling thread's flag is set by an AllocationScope. The flag is thread_local and
 * the counter is one shared atomic, so scopes on every thread add to a single total.
 */
#include "allocationcounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace bw3test {
namespace {
thread_local bool counting = false;
std::atomic<long> counted {0};
} // namespace

AllocationScope::AllocationScope () { counting = true; }
AllocationScope::~AllocationScope () { counting = false; }
long allocationsInScopes () { return counted.load (); }

} // namespace bw3test

void* operator new (std::size_t size)
{
	if (bw3test::counting)
		bw3test::counted.fetch_add (1, std::memory_order_relaxed);
	// Size 0 becomes 1 because malloc(0) may return null, which would otherwise throw for a valid
	// request.
	if (void* memory = std::malloc (size == 0 ? 1 : size))
		return memory;
	throw std::bad_alloc ();
}

// Array new routes through scalar new, so it counts once.
void* operator new[] (std::size_t size) { return operator new (size); }
// Every delete must use free, since all memory here comes from malloc.
void operator delete (void* memory) noexcept { std::free (memory); }
void operator delete[] (void* memory) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { std::free (memory); }
