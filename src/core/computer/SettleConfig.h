#pragma once

#include "core/protocol/ComputerAction.h"

#include <cstdint>

namespace nemi {

// How long and how closely the screen is watched after a step before it
// counts as settled.
struct SettleConfig {
    double minWait = 0.08; // seconds before anything counts as settled
    double stableFor = 0.15; // seconds since the last change
    std::int64_t minStableFrames = 2; // frames in a row equal to the one before
    double maxWait = 2.0; // seconds after which the wait gives up
    std::int64_t cellDelta = 12; // grey levels a cell may move and still be unchanged
    std::int64_t minChangedCells = 1; // changed cells that make a frame a change
    std::int64_t cursorRadius = 2; // cells around the pointer left out

    // The defaults, with a shorter wait after pointer steps: a move, a
    // click, a drag, a press or a release shows its effect sooner than
    // typing or scrolling finishes drawing.
    static SettleConfig config(const ComputerAction& action);

    bool operator==(const SettleConfig&) const = default;
};

} // namespace nemi
