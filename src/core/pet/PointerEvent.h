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
    // A press the caller found on the drawn cat itself (the window the cat is
    // drawn in took it): taken without testing it again against a cat that
    // may have moved on before the step that reads it.
    bool onCat = false;

    bool operator==(const PointerEvent&) const = default;
};

// One sample of a drag.
struct TimedPoint {
    Vec2 point;
    double time = 0;

    bool operator==(const TimedPoint&) const = default;
};

} // namespace nemi
