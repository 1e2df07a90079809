#pragma once

#include <malloc.h>

namespace nemi {

// glibc gives each thread that allocates its own heap ("arena"), up to eight
// per core, and each keeps its freed pages. Nemi's threads are many but
// short of work (the decode lanes, the toolkit's pool, D-Bus, the window
// scan), so two heaps shared between them serve as fast and keep about a
// megabyte less resident.
//
// Blocks of 128 KB and more (pictures: a window's backing store, a card's
// surface) are mapped on their own and given back when freed. glibc would
// otherwise raise that bound to the largest such block freed, after which
// the home window's and the cards' pictures came from the heaps, among the
// small blocks that outlive them, and a minute after a session 1 to 2.5 MB
// more stayed resident in pages the heap could not give back. At rest the
// program frees no block that large, so the bound costs it no mapping.
//
// Called first thing in main, before any thread.
inline void shareMallocArenas()
{
    mallopt(M_ARENA_MAX, 2);
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

} // namespace nemi
