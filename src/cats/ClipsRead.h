#pragma once

#include "core/Result.h"

#include <QString>

namespace nemi {

// Why a cat's clips did not pass their check: a movie of the pack that gives
// no first frame, or no movie reader answering now, which says nothing of
// the pack (a reader given up after a hang is tried again later), so the cat
// is turned away for now rather than for good.
struct ClipsUnread {
    QString message; // which clip and why, for the log
    bool readerDown = false;

    bool operator==(const ClipsUnread&) const = default;
};

// Nothing when every clip gave its first frame.
using ClipsRead = Result<void, ClipsUnread>;

} // namespace nemi
