#pragma once

#include "core/Result.h"

#include <QString>
#include <QStringList>

namespace nemi {

// Why a cat's clips did not pass their check: a movie the cat needs that
// will not play, or no movie reader answering now, which says nothing of
// the pack (a reader given up after a hang is tried again later), so the cat
// is turned away for now rather than for good.
struct ClipsUnread {
    QString message; // which clip and why, for the log
    bool readerDown = false;

    bool operator==(const ClipsUnread&) const = default;
};

// When every clip the cat needs will play: those it can do without that
// will not, each with why ("Clips/act-sit-wave.mov: HEVC clips can't be
// decoded here."), for the log.
using ClipsRead = Result<QStringList, ClipsUnread>;

} // namespace nemi
