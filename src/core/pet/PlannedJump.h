#pragma once

namespace nemi {

// Timing of the hop or jump flight under way.
struct PlannedJump {
    double duration = 0;
    double elapsed = 0;

    double progress() const
    {
        if (!(duration > 0))
            return 1;
        const double p = elapsed / duration;
        return p < 0 ? 0 : (p > 1 ? 1 : p);
    }

    bool operator==(const PlannedJump&) const = default;
};

} // namespace nemi
