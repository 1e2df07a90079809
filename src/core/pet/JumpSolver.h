#pragma once

#include "core/geometry/Surface.h"
#include "core/geometry/Vec2.h"
#include "core/pet/PetConfig.h"
#include "core/pet/WalkArea.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace nemi {

// A planned jump: take-off speeds, flight time, landing point and the surface landed on.
struct JumpPlan {
    double vx = 0;
    double vy = 0;
    double duration = 0;
    Vec2 target;
    QString surfaceId;

    bool operator==(const JumpPlan&) const = default;
};

struct JumpArc {
    double vx = 0;
    double vy = 0;
    double duration = 0;

    bool operator==(const JumpArc&) const = default;
};

// Ballistic arcs between surfaces, lowest first.
namespace JumpSolver {

// Arc heights tried, as multipliers of the base clearance.
inline constexpr std::array<double, 6> clearanceSteps = {1, 1.5, 2.25, 3.5, 5, 8};

// The lowest allowed arc, ignoring obstacles.
std::optional<JumpArc> solve(Vec2 from, Vec2 to, const PetConfig& config);
// The lowest allowed arc that stays in the walk area (when given) and comes
// down on the target surface before touching any other.
std::optional<JumpArc> solveClear(Vec2 from, Vec2 to, const PetConfig& config, const std::vector<Surface>& surfaces,
    const QString& targetId, const WalkArea* area);
// The cheapest surface to jump to from a point, leaving out the surface `on`.
std::optional<JumpPlan> choose(Vec2 from, const std::optional<QString>& on, const std::vector<Surface>& surfaces,
    const PetConfig& config, bool preferRight, const WalkArea* area);

} // namespace JumpSolver
} // namespace nemi
