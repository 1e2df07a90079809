#pragma once

#include <malloc.h>

namespace nemi {

// glibc gives each thread that allocates its own heap ("arena"), up to eight
// per core, and each keeps its freed pages. Nemi's threads are many but
// short of work (the decode lanes, the toolkit's pool, D-Bus, the window
// scan), so two heaps shared between them serve as fast and keep about a
// megabyte less resident. Called first thing in main, before any thread.
inline void shareMallocArenas()
{
    mallopt(M_ARENA_MAX, 2);
}

} // namespace nemi
