#pragma once
// How the process's allocator keeps large blocks: each block of 1 MiB or
// more is mapped on its own and goes back to the system when freed.
//
// The C library starts with a bound of 128 KiB, but after the first mapped
// block is freed it raises the bound to that block's size and serves the later
// ones from the shared heap, where a few small blocks left after them keep the
// heap from shrinking. A browse list's grid holds a block of some bytes per
// row down to the row a find lands on (several hundred thousand rows of a long
// list), made again at every change of order: from the heap, the process kept
// the largest of them all and more besides. Blocks under 1 MiB come from the
// heap: a report that makes and frees many of a few hundred KiB would
// otherwise pay a mapping and its page faults for each. Called first thing in
// main(), before any thread starts.

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vn::core {

inline void returnLargeBlocks()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}

} // namespace vn::core
