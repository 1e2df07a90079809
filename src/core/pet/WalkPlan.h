#pragma once

#include "core/geometry/Facing.h"

#include <optional>

namespace nemi {

// Where a walking cat is headed: the trip to a point on its surface, a
// wander about to start, and the coast to a stop that the stop clip carries.
struct WalkPlan {
    struct Trip {
        double target = 0;
    };
    struct Coast {
        Facing heading = Facing::right;
        double since = 0;
        // The stop clip's carry speed is being followed.
        bool carrying = false;
    };

    std::optional<Trip> trip;
    bool wanderPending = false;
    std::optional<Coast> coast;

    // Forgets the trip under way, a wander about to start and a coast to a stop.
    void drop()
    {
        trip.reset();
        wanderPending = false;
        coast.reset();
    }
};

} // namespace nemi
