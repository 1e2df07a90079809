#pragma once

namespace nemi {

// What the current clips can show. A value equal to `none()` means nothing is
// known yet, which is not the same as every flag being false. Seven flags
// side by side are easily swapped: a value is built by naming the ones that
// hold (`MotionCapabilities{.canWalk = true, .canTurn = true}`).
struct MotionCapabilities {
    bool canWalk = false;
    bool canRun = false;
    bool canTurn = false;
    bool canJump = false;
    bool canHop = false;
    bool hasSideView = false;
    bool turnsInPlace = false;

    static constexpr MotionCapabilities none() { return {.turnsInPlace = true}; }

    bool operator==(const MotionCapabilities&) const = default;
};

} // namespace nemi
