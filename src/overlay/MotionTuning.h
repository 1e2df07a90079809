#pragma once

#include "core/pet/CatSize.h"
#include "core/pet/PackTuning.h"
#include "core/pet/PetConfig.h"

#include <optional>

namespace nemi {

class PetEngine;

// The person's switches that change how the cat moves.
struct MotionSettings {
    // As UserSettings::tossCat and UserSettings::roams say.
    bool tossCat = false;
    bool roams = false;

    bool operator==(const MotionSettings&) const = default;
};

// Every tuning value of the desktop cat's engine, worked out at once from the
// cat size, the installed pack's numbers and the person's settings, so that
// nothing depends on what was installed before.
struct MotionTuning {
    PetConfig config;
    // How long the activity scheduler keeps one activity, in seconds: short
    // while the placeholder box stands in, longer for clips, whose hand-offs
    // take their time.
    double minHold = 0;
    double maxHold = 0;
    // Seconds without a press or drag before a roaming cat falls asleep.
    double sleepAfterIdle = 0;

    // pack: the installed clip pack's numbers; absent for the placeholder.
    static MotionTuning of(CatSize size, const std::optional<PackTuning>& pack, MotionSettings settings);

    // Writes the configuration and the scheduler's values; the engine's other
    // state is left alone.
    void applyTo(PetEngine& engine) const;

    bool operator==(const MotionTuning&) const = default;
};

} // namespace nemi
