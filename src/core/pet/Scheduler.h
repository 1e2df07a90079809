#pragma once

#include "core/pet/Mood.h"
#include "core/pet/MotionCapabilities.h"
#include "core/pet/OverlayGesture.h"
#include "core/pet/PersonalityState.h"
#include "core/pet/SeededGenerator.h"

#include <map>
#include <optional>

namespace nemi {

using Cooldowns = std::map<PersonalityState, double>;

// Chooses the cat's next activity by weighted chance from its mood, what its
// clips can show and per-activity cooldowns.
struct Scheduler {
    // Factor on the walking weight when the clips cannot turn in place.
    static constexpr double flipOnlyWalkShare = 0.4;

    double minHold = 1.2;
    double maxHold = 3.2;
    // How long an activity stays barred after the cat leaves it.
    double cooldown = 1.6;
    // Time without a press or drag after which a roaming cat falls asleep.
    double sleepAfterIdle = 300;
    bool roams = true;
    // Share of all choices that go to hopping, at most 0.9.
    double hopShare = 0;
    // None means no limit.
    std::optional<MotionCapabilities> capabilities;
    OverlayTiming overlay;

    double holdDuration(PersonalityState activity, SeededGenerator& rng) const;
    // Only activities with a positive weight are listed.
    std::map<PersonalityState, double> weights(const Mood& mood, double now, const Cooldowns& cooldowns) const;
    // At most one draw; with no positive weight, idle without a draw.
    PersonalityState choose(const Mood& mood, double now, const Cooldowns& cooldowns, SeededGenerator& rng) const;

    bool operator==(const Scheduler&) const = default;
};

} // namespace nemi
