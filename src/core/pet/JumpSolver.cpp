#include "core/pet/JumpSolver.h"

#include "core/pet/Substeps.h"

#include <algorithm>
#include <cmath>

namespace nemi::JumpSolver {

namespace {

// The arc for one clearance multiplier, or none when it breaks a limit.
std::optional<JumpArc> arc(Vec2 from, Vec2 to, const PetConfig& config, double multiplier)
{
    const double g = config.gravity;
    const double dx = to.x - from.x;
    const double clearance = std::max({config.jumpClearance, std::abs(dx) * config.jumpClearanceSlope,
        std::abs(to.y - from.y) * config.jumpRiseSlope});
    const double apex = std::max(from.y, to.y) + clearance * multiplier;
    const double rise = apex - from.y;
    const double fall = apex - to.y;
    if (!(g > 0) || !(rise <= config.maxJumpUp) || !(fall >= 0))
        return std::nullopt;
    const double duration = std::sqrt(2 * g * rise) / g + std::sqrt(2 * fall / g);
    if (!(duration > 0) || !(std::abs(dx) <= config.maxJumpDx))
        return std::nullopt;
    const double vx = dx / duration;
    if (!(std::abs(vx) <= config.maxJumpSpeed))
        return std::nullopt;
    return JumpArc{vx, std::sqrt(2 * g * rise), duration};
}

enum class Flight { lands, blocked };

// Follows the arc in small samples: it must stay in the area and, on the way
// down, cross the target before any other surface.
Flight fly(Vec2 from, const JumpArc& path, const PetConfig& config, const std::vector<Surface>& surfaces,
    const QString& targetId, const WalkArea* area)
{
    const double g = config.gravity;
    const std::int64_t n = substeps(path.duration, 8);
    Vec2 previous = from;
    for (std::int64_t i = 1; i <= n; ++i) {
        const double t = i == n ? path.duration : path.duration * static_cast<double>(i) / static_cast<double>(n);
        const Vec2 at{from.x + path.vx * t, from.y + path.vy * t - g * t * t / 2};
        if (area && (!area->contains(at.x, 0.01) || at.y > area->ceiling()))
            return Flight::blocked;
        if (path.vy - g * t <= 0) {
            const Surface* hit = nullptr;
            for (const Surface& s : surfaces) {
                if (!(s.y <= previous.y && at.y <= s.y + 1e-6))
                    continue;
                const double drop = previous.y - at.y;
                const double k = drop <= 1e-9 ? 1 : std::clamp((previous.y - s.y) / drop, 0.0, 1.0);
                const double crossX = previous.x + (at.x - previous.x) * k;
                if (s.containsX(crossX) && (!hit || s.y > hit->y))
                    hit = &s;
            }
            if (hit)
                return hit->id == targetId ? Flight::lands : Flight::blocked;
        }
        previous = at;
    }
    return Flight::lands;
}

} // namespace

std::optional<JumpArc> solve(Vec2 from, Vec2 to, const PetConfig& config)
{
    for (const double multiplier : clearanceSteps) {
        if (const auto found = arc(from, to, config, multiplier))
            return found;
    }
    return std::nullopt;
}

std::optional<JumpArc> solveClear(Vec2 from, Vec2 to, const PetConfig& config, const std::vector<Surface>& surfaces,
    const QString& targetId, const WalkArea* area)
{
    for (const double multiplier : clearanceSteps) {
        // Higher arcs only break the same limits harder.
        const auto found = arc(from, to, config, multiplier);
        if (!found)
            return std::nullopt;
        if (fly(from, *found, config, surfaces, targetId, area) == Flight::lands)
            return found;
    }
    return std::nullopt;
}

std::optional<JumpPlan> choose(Vec2 from, const std::optional<QString>& on, const std::vector<Surface>& surfaces,
    const PetConfig& config, bool preferRight, const WalkArea* area)
{
    std::optional<JumpPlan> best;
    double bestCost = 0;
    const double half = config.catWidth / 2;
    for (const Surface& s : surfaces) {
        if (on && s.id == *on)
            continue;
        const double low = s.x0 + half;
        const double high = s.x1 - half;
        if (!(low <= high))
            continue;
        const Vec2 landing{std::clamp(from.x, low, high), s.y};
        const auto path = area ? solveClear(from, landing, config, surfaces, s.id, area) : solve(from, landing, config);
        if (!path)
            continue;
        const double ahead = landing.x - from.x;
        const bool behind = preferRight ? ahead < -8 : ahead > 8;
        const double cost = std::abs(ahead) + 0.45 * std::abs(s.y - from.y) + (behind ? 150 : 0);
        if (!best || cost < bestCost) {
            best = JumpPlan{path->vx, path->vy, path->duration, landing, s.id};
            bestCost = cost;
        }
    }
    return best;
}

} // namespace nemi::JumpSolver
