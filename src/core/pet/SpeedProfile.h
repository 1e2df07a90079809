#pragma once

#include "core/pet/GaitKind.h"

#include <optional>

namespace nemi {

// The numbers of one gait: cruise speed, acceleration toward it, braking
// deceleration and jerk.
struct GaitProfile {
    double cruise = 0;
    double accel = 0;
    double decel = 0;
    double jerk = 0;

    bool operator==(const GaitProfile&) const = default;
};

// Jerk-limited stops: planning a stop that ends at rest exactly as the
// deceleration returns to zero, and following such a plan step by step.
struct SpeedProfile {
    double accel = 0;
    double decel = 0;
    double jerk = 0;

    // A stop in three phases: the deceleration ramps at constant jerk from its
    // present value to a peak, holds, then ramps down to zero as the speed does.
    struct Stop {
        double speed = 0;
        // The negated current acceleration (negative while still speeding up).
        double startDecel = 0;
        double peak = 0;
        double jerk = 0;
        double rampIn = 0;
        double rampJerk = 0;
        double hold = 0;
        double rampOut = 0;

        double totalTime() const { return rampIn + hold + rampOut; }
        double distance() const;

        bool operator==(const Stop&) const = default;
    };

    struct Plan {
        Stop stop;
        // The stop ends within the room it was given.
        bool exact = false;

        bool operator==(const Plan&) const = default;
    };

    // `current` is the present acceleration along the motion (positive speeds up).
    static SpeedProfile of(const GaitProfile& gait) { return {gait.accel, gait.decel, gait.jerk}; }

    std::optional<Stop> stop(double speed, double current, double peak) const;
    // The shortest stop whose peak deceleration stays within cap.
    std::optional<Stop> hardestStop(double speed, double current, double cap) const;
    // The gentlest stop that ends within room, or the hardest one when none does.
    std::optional<Plan> stopPlan(double speed, double current, double room, double cap) const;
    // The acceleration for the next dt seconds of following a planned stop.
    double follow(const Stop& plan, double current, double dt) const;

    bool operator==(const SpeedProfile&) const = default;
};

// One step of approaching a target speed with limited acceleration,
// deceleration and jerk.
struct SpeedApproach {
    double speed = 0;
    double accel = 0;
    // Ground covered during the step.
    double distance = 0;

    static SpeedApproach toward(double speed, double accel, double target, double accelLimit, double decelLimit,
        double jerk, double dt);
};

} // namespace nemi
