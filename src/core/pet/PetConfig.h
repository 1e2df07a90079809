#pragma once

#include "core/pet/GaitKind.h"
#include "core/pet/ReleaseMode.h"
#include "core/pet/SpeedProfile.h"

#include <cmath>
#include <cstdint>

namespace nemi {

// Swing of a dragged cat: a damped spring driven by the pointer's sideways acceleration.
struct DragSwingSettings {
    double omega = 10;
    double damping = 0.7;
    double range = 0.13962634015954636;
    double saturation = 6000;
    double velocityTau = 0.05;
    double maxTilt = 0.20943951023931953;

    bool operator==(const DragSwingSettings&) const = default;
};

// The small-hop gait.
struct HopSettings {
    double apex = 30;
    double minDistance = 24;
    double maxDistance = 40;
    double crouch = 0.1;
    double landing = 0.12;
    double minPause = 0.4;
    double maxPause = 1.2;
    // Share of the activity weight given to hopping.
    double share = 0.065;
    std::int64_t maxConsecutive = 3;
    double reverseChance = 0.2;

    // Time in the air of one hop: up to the apex and down again.
    double airtime(double gravity) const
    {
        if (!(apex > 0) || !(gravity > 0))
            return 0;
        return 2 * std::sqrt(2 * apex / gravity);
    }

    bool operator==(const HopSettings&) const = default;
};

struct WanderSettings {
    double minDistance = 200;
    double maxDistance = 600;
    double minDwell = 1;
    double maxDwell = 4;
    double reverseChance = 0.3;
    double edgeChance = 0.4;
    // Least room worth walking into.
    double minRoom = 60;

    bool operator==(const WanderSettings&) const = default;
};

// The engine's tuning, in points, seconds and radians. The defaults are the
// values every caller starts from; the overlay then scales them to the cat's
// size and takes a few measures from the clip pack.
struct PetConfig {
    double gravity = 3600;
    double walkSpeed = 110;
    double runSpeed = 480;
    // Distance the cat keeps moving while its stop clip plays; 0 turns
    // planning stops by distance off.
    double stopCarry = 0;
    double footfallWait = 0.4;
    double walkAcceleration = 480;
    double runAcceleration = 1500;
    double braking = 1800;
    double jumpGather = 0.26;
    double maxJumpUp = 780;
    double maxJumpDx = 700;
    double jumpClearance = 35;
    double jumpClearanceSlope = 0.3;
    double jumpRiseSlope = 0.1;
    double maxJumpSpeed = 1150;
    double jumpGatherPerDx = 0.0004;
    double terminalFallSpeed = 3200;
    double catWidth = 80;
    double catHeight = 96;
    double minStandWidthMultiplier = 1.5;
    double throwMaxSpeed = 1500;
    std::int64_t dragSampleCount = 5;
    double maxStep = 0.05;
    double hitboxPadding = 8;
    double walkJerk = 6000;
    double runJerk = 18750;
    double walkStopTime = 0.3;
    double runStopTime = 0.4;
    double turnMinDuration = 0.3;
    double turnCooldown = 0.6;
    double stopMinDuration = 0.25;
    double startExitFraction = 0.9;
    double placedHold = 0.2;
    double edgeAnticipation = 60;
    double chaseDeadZone = 40;
    double chaseRetarget = 30;
    double chaseStandoff = 44;
    double chaseReversalDwell = 0.35;
    double chaseRestlessDwell = 1.5;
    double chaseRestlessWindow = 5;
    double jumpCooldownMin = 6;
    double jumpCooldownMax = 12;
    double surfaceFollowTime = 0.2;
    double surfaceFollowSpeed = 110;
    double surfaceFollowRange = 200;
    double hardLanding = 900;
    double landHold = 0.2;
    double landHoldExtra = 0.45;
    double landHoldFrom = 450;
    double landHoldRange = 1800;
    ReleaseMode releaseMode = ReleaseMode::stay;
    double tossDrag = 0.3;
    double tossMinSpeed = 150;
    DragSwingSettings dragSwing;
    HopSettings hop;
    WanderSettings wander;
    // Whether the cat chooses among all its activities; otherwise it only idles and hops.
    bool roams = false;

    // Cruise, acceleration, braking (no harder than stopping from cruise in
    // the gait's stop time) and jerk of a gait.
    GaitProfile profile(GaitKind gait) const;
    // How long a landing of this downward speed holds the cat.
    double landingHold(double impact) const;
    // Narrowest window edge that counts as a surface.
    double minStandWidth() const { return catWidth * minStandWidthMultiplier; }
    // The configuration for another cat size: lengths and speeds scale, times,
    // accelerations and gravity do not. A factor that is not a positive finite
    // number changes nothing.
    PetConfig scaled(double factor) const;

    bool operator==(const PetConfig&) const = default;
};

} // namespace nemi
