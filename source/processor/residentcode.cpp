/*
 * Brings into memory, before the audio thread needs them, the read-only segments of two loaded
 * objects: the one holding makeCodeResident and the one holding the library sine. dl_iterate_phdr
 * calls visit once for each loaded object. visit uses contains to test each wanted address against
 * that object's PT_LOAD segments, and on a match populateReadOnlySegments asks the kernel to fault
 * in its non-writable ones.
 */
#include "residentcode.h"

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>

namespace bw3 {

namespace {

// An address inside each object whose segments are wanted.
struct Wanted
{
	const void* addresses[2];
};

bool contains (const dl_phdr_info& object, const void* address)
{
	const auto at = reinterpret_cast<std::uintptr_t> (address);
	for (int i = 0; i < object.dlpi_phnum; ++i)
	{
		const ElfW (Phdr)& segment = object.dlpi_phdr[i];
		const std::uintptr_t start = object.dlpi_addr + segment.p_vaddr;
		if (segment.p_type == PT_LOAD && at >= start && at < start + segment.p_memsz)
			return true;
	}
	return false;
}

// Read-only segments only: populating a writable one for reading would leave its first write to
// fault all the same.
void populateReadOnlySegments (const dl_phdr_info& object)
{
	const auto page = static_cast<std::uintptr_t> (sysconf (_SC_PAGESIZE));
	for (int i = 0; i < object.dlpi_phnum; ++i)
	{
		const ElfW (Phdr)& segment = object.dlpi_phdr[i];
		if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) != 0)
			continue;
		// madvise needs a page-aligned start, so the start is rounded down (with 4096-byte pages,
		// 0x7f0010 becomes 0x7f0000); the end may stay unaligned.
		const std::uintptr_t start = (object.dlpi_addr + segment.p_vaddr) & ~(page - 1);
		const std::uintptr_t end = object.dlpi_addr + segment.p_vaddr + segment.p_memsz;
		madvise (reinterpret_cast<void*> (start), end - start, MADV_POPULATE_READ);
	}
}

int visit (dl_phdr_info* object, size_t, void* data)
{
	for (const void* address : static_cast<const Wanted*> (data)->addresses)
	{
		if (contains (*object, address))
			populateReadOnlySegments (*object);
	}
	// Zero keeps dl_iterate_phdr going through every object, since the two addresses may lie in
	// different ones.
	return 0;
}

} // namespace

void makeCodeResident ()
{
	// std::sin is overloaded; the typed pointer selects the double version.
	double (*const librarySine) (double) = &std::sin;
	Wanted wanted {{reinterpret_cast<const void*> (&makeCodeResident), reinterpret_cast<const void*> (librarySine)}};
	dl_iterate_phdr (&visit, &wanted);
}

} // namespace bw3
