#pragma once
// Counts the allocations made through operator new on a thread while it is inside a marked scope,
// for checking that the audio thread never allocates. Covers every module of the process, the
// dlopen'ed plug-in included, since it replaces the global operator new.

namespace bw3test {

class AllocationScope
{
public:
	AllocationScope ();
	~AllocationScope ();
	AllocationScope (const AllocationScope&) = delete;
	AllocationScope& operator= (const AllocationScope&) = delete;
};

// Allocations made inside an AllocationScope on any thread since the program started.
long allocationsInScopes ();

} // namespace bw3test
