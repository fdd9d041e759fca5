#pragma once
// Counts calls of the C library's allocation functions while a test says they count, in every module
// of the process, the dlopen'ed plug-in included: an executable that links heapcounter.cpp gets its
// definitions, which the dynamic linker prefers to the C library's. One such executable per counter,
// and none under the sanitizers, which replace malloc themselves.

namespace bw3test {

// Asked on the allocating thread whether this call counts.
using HeapCallFilter = bool (*) ();
void countHeapCallsWhen (HeapCallFilter filter);

long heapCalls ();
void resetHeapCalls ();

} // namespace bw3test
