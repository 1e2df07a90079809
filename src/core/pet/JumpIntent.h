#pragma once

#include "core/geometry/Vec2.h"

namespace nemi {

// The jump under way, as the renderer needs it.
struct JumpIntent {
    double progress = 0;
    double remaining = 0;
    Vec2 offset;

    bool operator==(const JumpIntent&) const = default;
};

} // namespace nemi
