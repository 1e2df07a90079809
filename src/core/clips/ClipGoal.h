#pragma once

#include "core/clips/Clip.h"

#include <QString>

#include <optional>

namespace nemi {

// What the renderer aims for to show an animation: a pose, maybe a keyword
// that picks one of the pose's loops, maybe an act clip to play in it.
struct ClipGoal {
    QString pose;
    // Absent for a plain pose and for an act.
    std::optional<QString> keyword;
    std::optional<Clip> act;

    bool operator==(const ClipGoal&) const = default;
};

} // namespace nemi
