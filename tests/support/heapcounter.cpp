/*
 * Defines the C allocation functions so that each one counts the call, then forwards to the C
 * library's __libc_ entry points. A call counts only while a filter is installed and that filter,
 * run on the allocating thread, returns true.
 */
#include "heapcounter.h"

#include <atomic>
#include <cstddef>

extern "C" {
void* __libc_malloc (size_t size);
void* __libc_calloc (size_t count, size_t size);
void* __libc_realloc (void* pointer, size_t size);
void* __libc_memalign (size_t alignment, size_t size);
}

namespace bw3test {
namespace {
std::atomic<HeapCallFilter> filter {nullptr};
std::atomic<long> calls {0};

// A null filter counts nothing, which is the state before countHeapCallsWhen is called.
void countOne ()
{
	const HeapCallFilter counts = filter.load (std::memory_order_relaxed);
	if (counts && counts ())
		calls.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

void countHeapCallsWhen (HeapCallFilter newFilter) { filter.store (newFilter); }
long heapCalls () { return calls.load (); }
void resetHeapCalls () { calls.store (0); }

} // namespace bw3test

extern "C" {
void* malloc (size_t size)
{
	bw3test::countOne ();
	// Forwarding to __libc_malloc instead of malloc avoids calling this same definition again.
	return __libc_malloc (size);
}
void* calloc (size_t count, size_t size)
{
	bw3test::countOne ();
	return __libc_calloc (count, size);
}
void* realloc (void* pointer, size_t size)
{
	bw3test::countOne ();
	return __libc_realloc (pointer, size);
}
void* aligned_alloc (size_t alignment, size_t size)
{
	bw3test::countOne ();
	// aligned_alloc is served by __libc_memalign with the same alignment and size.
	return __libc_memalign (alignment, size);
}
int posix_memalign (void** pointer, size_t alignment, size_t size)
{
	bw3test::countOne ();
	*pointer = __libc_memalign (alignment, size);
	return *pointer ? 0 : 12; // ENOMEM
}
}
