#pragma once

namespace nemi {

// What the current clips can show. A value equal to `none()` means nothing is
// known yet, which is not the same as every flag being false.
struct MotionCapabilities {
    bool canWalk = false;
    bool canRun = false;
    bool canTurn = false;
    bool canJump = false;
    bool canHop = false;
    bool hasSideView = false;
    bool turnsInPlace = false;

    static constexpr MotionCapabilities none() { return {false, false, false, false, false, false, true}; }

    bool operator==(const MotionCapabilities&) const = default;
};

} // namespace nemi
