#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace nemi {

// Where the playing clip stands, as the renderer's check reads it: the
// frame shown and the frame a hand-off holds, both within the clip; the exit
// windows made for this clip's frames; the playhead a finite time from the
// clip's start; and the landing rate a finite factor above zero.
struct PlaybackState {
    // The playing clip; empty while nothing plays.
    QString clip;
    std::int64_t frameCount = 0;
    std::int64_t frame = 0;
    std::optional<std::int64_t> hold;
    // The frame count the exit windows were made for.
    std::int64_t exitFrames = 0;
    double playhead = 0;
    double landRate = 1;

    // One sentence per broken rule; empty when the playback is whole.
    QStringList validate() const;
};

} // namespace nemi
