#pragma once

#include "core/pet/LocomotionState.h"

#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace nemi {

// Facts about the engine's physics in one step, from which the legs' state follows.
struct LocomotionFacts {
    bool held = false;
    bool airborne = false;
    bool crouching = false;
    bool landing = false;
    bool turning = false;
    // Absolute horizontal speed; 0 in the air.
    double speed = 0;
    bool stopping = false;
    bool running = false;
    double targetSpeed = 0;
    bool placed = false;

    bool operator==(const LocomotionFacts&) const = default;
};

struct LocomotionSettings {
    double stopMinDuration = 0.25;
    double stopToIdleRest = 0.05;
    double turnMinDuration = 0.25;
    double startExitFraction = 0.9;

    bool operator==(const LocomotionSettings&) const = default;
};

// The table of legal changes between locomotion states.
namespace LocomotionRules {

const std::vector<LocomotionState>& legalTargets(LocomotionState from);
bool isLegal(LocomotionState from, LocomotionState to);
// The shortest chain of legal changes, without `from` and ending with `to`;
// empty when they are equal or no chain exists. `run` says which gait to prefer.
std::vector<LocomotionState> path(LocomotionState from, LocomotionState to, bool run);

} // namespace LocomotionRules

// Names the state of the cat's legs each step. It moves only along legal
// changes, holding stops and turns for a minimum time and taking a detour
// through intermediate states when the physics jumps somewhere the table does
// not allow directly.
struct LocomotionMachine {
    LocomotionState state = LocomotionState::idle;
    double elapsed = 0;
    // Set off from rest and not yet at the start exit speed.
    bool launching = true;
    double restedFor = 0;
    std::int64_t detours = 0;
    // Detours per requested change, keyed "<from>><to>".
    std::map<QString, std::int64_t> detourKinds;

    LocomotionState target(const LocomotionFacts& facts) const;
    LocomotionState step(const LocomotionFacts& facts, double dt, const LocomotionSettings& settings);
    // Straight into the state the facts call for, without holds or detours.
    void reset(const LocomotionFacts& facts);

    bool operator==(const LocomotionMachine&) const = default;
};

} // namespace nemi
