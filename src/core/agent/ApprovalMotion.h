#pragma once

#include "core/design/NemiMotion.h"

#include <chrono>

namespace nemi {

// How an approval card moves: its panel rises into place as it fades in,
// holds an answered card a moment so that its outcome shows, then fades
// out; what the card opens or adds (the details, the click notice) comes in
// on the settling spring as the card grows around it. Under reduced motion
// nothing moves and every change is the short cross-fade.
struct ApprovalMotion {
    static MotionCurve entrance(bool reducesMotion);
    static std::chrono::milliseconds hold(bool reducesMotion);
    static MotionCurve exit(bool reducesMotion);
    static MotionCurve change(bool reducesMotion);
};

} // namespace nemi
