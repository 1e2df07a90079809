#pragma once

namespace nemi {

// Background work beside the GUI thread (decoding a cat's clips, loading the
// video decoder, opening a pack) gives way to it. At the GUI thread's own
// priority such a thread, sharing a core with it on a busy or small machine,
// holds the GUI off for whole time slices, and the cat and the window stutter.
// On Linux a thread's niceness is its own, and the threads it starts (the
// decoder's and the frame lanes') inherit it.
//
// Lowers the calling thread's priority to a background one; a thread already
// that low or lower stays. Returns false when the system refused.
bool lowerThisThreadToBackground();

} // namespace nemi
