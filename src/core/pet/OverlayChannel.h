#pragma once

#include "core/pet/OverlayGesture.h"
#include "core/pet/SeededGenerator.h"

#include <map>
#include <optional>

namespace nemi {

// Schedules the micro-gestures, one at a time, from its own generator so they
// are reproducible for a given engine seed.
struct OverlayChannel {
    OverlayTiming timing;
    SeededGenerator rng;
    // Seconds until each gesture is due; zero or less means due (overdue by that much).
    std::map<OverlayGesture, double> due;
    std::optional<OverlayGesture> active;
    double elapsed = 0;
    double duration = 0;

    OverlayChannel() = default;
    OverlayChannel(OverlayTiming timingValue, SeededGenerator generator)
        : timing(timingValue), rng(generator)
    {
    }

    void advance(double dt, bool allowed);

    // How far the active gesture has got, 0...1; 0 when none plays.
    double progress() const;

    bool operator==(const OverlayChannel&) const = default;
};

} // namespace nemi
