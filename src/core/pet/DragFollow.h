#pragma once

#include "core/geometry/Vec2.h"

#include <optional>

namespace nemi {

struct DragFollowSettings {
    double omega = 60;
    double velocityTau = 0.03;
    double stopTau = 0.02;
    double stopHold = 0.03;
    double maxLead = 1.0 / 30;
    double maxLeadDistance = 20;
    double releaseTau = 0.05;

    bool operator==(const DragFollowSettings&) const = default;
};

// Smooths the drawn position of a held cat between engine steps, leading the
// pointer a little, and closes the gap gently after a release so the drawn
// cat does not jump.
struct DragFollow {
    DragFollowSettings settings;
    Vec2 position;
    Vec2 pointerVelocity;
    Vec2 target;
    std::optional<Vec2> lastFeet;
    double sinceSample = 0;
    // Offset still to be closed after a release.
    Vec2 gap;
    bool held = false;

    DragFollow() = default;
    explicit DragFollow(DragFollowSettings followSettings) : settings(followSettings) {}

    // The position to draw this frame.
    Vec2 advance(double dt, bool isHeld, Vec2 feet, bool moved);
    void reset() { *this = DragFollow(settings); }

    bool operator==(const DragFollow&) const = default;

private:
    void follow(double dt, Vec2 feet, bool moved);
    void estimateVelocity(double dt, Vec2 feet, bool moved);
};

} // namespace nemi
