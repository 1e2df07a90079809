#pragma once

#include "core/geometry/Vec2.h"
#include "core/pet/PointerEventKind.h"

namespace nemi {

// A button event, with its time on the caller's clock.
struct PointerEvent {
    using Kind = PointerEventKind;

    Kind kind = Kind::down;
    Vec2 position;
    double time = 0;

    bool operator==(const PointerEvent&) const = default;
};

// One sample of a drag.
struct TimedPoint {
    Vec2 point;
    double time = 0;

    bool operator==(const TimedPoint&) const = default;
};

} // namespace nemi
