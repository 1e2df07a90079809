#pragma once

#include "core/geometry/Vec2.h"

namespace nemi {

// Receives the presses, drags and releases that reach the cat, each with the
// global location where it happened, in desktop points.
class OverlayInteraction {
public:
    virtual ~OverlayInteraction() = default;
    virtual void overlayMouseDown(Vec2 location) = 0;
    virtual void overlayMouseDragged(Vec2 location) = 0;
    virtual void overlayMouseUp(Vec2 location) = 0;
};

} // namespace nemi
