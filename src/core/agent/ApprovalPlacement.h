#pragma once

#include "core/geometry/Rect.h"

namespace nemi {

// Where an approval card's panel stands on the screen under the pointer, in
// desktop points (y up): centred across the visible frame, its centre a
// tenth of the visible height above the frame's middle. It rises into place
// from a little lower, unless motion is reduced.
struct ApprovalPlacement {
    // How far below its place the panel starts.
    static constexpr double rise = 12;

    struct Frames {
        Rect start;
        Rect target;
    };

    static Frames frames(const Rect& visible, double width, double height, bool reducesMotion);
};

} // namespace nemi
