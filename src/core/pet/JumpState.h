#pragma once

#include "core/geometry/Vec2.h"
#include "core/pet/JumpIntent.h"
#include "core/pet/JumpSolver.h"

#include <QStringList>

#include <optional>

namespace nemi {

// A jump from getting into position to the landing: the gather (the plan,
// how long the crouch lasts and when it began), the flight under way, the
// time until which the jump counts as under way, and how hard the cat last
// landed.
struct JumpState {
    struct Gather {
        JumpPlan plan;
        double duration = 0;
        // When the crouch began; none while the cat still gets into position.
        std::optional<double> start;
    };
    struct Flight {
        double duration = 0;
        double elapsed = 0;
    };

    std::optional<Gather> gather;
    std::optional<Flight> flight;
    std::optional<double> until;
    // The impact of the landing the jumpLand activity shows.
    double landingImpact = 0;
    // The impact of the last landing of any kind.
    double lastImpact = 0;

    // The crouch under way, as the renderer needs it, at `now` with the feet at `feet`.
    std::optional<JumpIntent> intent(double now, Vec2 feet) const;
    // A pause of `by` seconds moves the jump's deadlines later.
    void shiftDeadlines(double by);
    // One sentence per broken rule; empty when the jump is whole.
    QStringList validate() const;
};

} // namespace nemi
