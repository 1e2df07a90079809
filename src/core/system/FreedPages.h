#pragma once

#include <malloc.h>

namespace nemi {

// Gives the pages of the heap's freed blocks back to the system: called
// once a large set of pictures has been let go, so that they do not stay
// resident with the allocator.
//
// Under AddressSanitizer the sanitizer's own allocator serves every block,
// so glibc's heap is never set up and holds nothing to give back. glibc sets
// it up on the first trim and marks it ready before it is, so two threads
// trimming for the first time at once walk an unready heap and crash: the
// call is left out there.
inline void giveFreedPagesBack()
{
#if !defined(__SANITIZE_ADDRESS__)
    malloc_trim(0);
#endif
}

} // namespace nemi
