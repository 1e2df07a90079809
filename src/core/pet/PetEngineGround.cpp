// Falling, landing, the ground and screen queries, and keeping the cat on the screens.
#include "core/pet/PetEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nemi {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// The free fall from a start height and speed, limited to terminal speed.
struct Fall {
    double y0;
    double vy0;
    double g;
    double terminal;

    // Time to reach terminal speed.
    double tStar() const { return (vy0 + terminal) / g; }

    bool atTerminalThroughout() const { return vy0 <= -terminal || g <= 0; }

    double heightAt(double t) const
    {
        if (atTerminalThroughout())
            return y0 - terminal * t;
        const double ts = tStar();
        if (t <= ts)
            return y0 + vy0 * t - 0.5 * g * t * t;
        return (y0 + vy0 * ts - 0.5 * g * ts * ts) - terminal * (t - ts);
    }

    double speedAt(double t) const
    {
        if (t <= 0)
            return vy0;
        if (vy0 > -terminal && g > 0 && t <= tStar())
            return vy0 - g * t;
        return -terminal;
    }

    // When the feet come down to height y (0 when already at or below it).
    double crossing(double y) const
    {
        const double h = y0 - y;
        if (h <= 0 && vy0 <= 0)
            return 0;
        if (g <= 0 || vy0 * vy0 + 2 * g * h < 0)
            return infinity;
        const double tf = (vy0 + std::sqrt(vy0 * vy0 + 2 * g * h)) / g;
        if (vy0 <= -terminal)
            return tf <= 0 ? std::max(tf, 0.0) : h / std::max(terminal, 1e-9);
        const double ts = tStar();
        if (tf <= ts)
            return std::max(tf, 0.0);
        const double rest = ts > 0 ? (y0 + vy0 * ts - 0.5 * g * ts * ts) - y : h;
        return ts + std::max(rest / std::max(terminal, 1e-9), 0.0);
    }
};

// Horizontal position after t seconds with air drag k.
double driftX(double x0, double vx0, double k, double t)
{
    return k > 0 ? x0 + vx0 * (1 - std::exp(-k * t)) / k : x0 + vx0 * t;
}

} // namespace

void PetEngine::integrateFall(double dt, const std::vector<Surface>& surfaces, double now)
{
    const Vec2 start = m_feet;
    const Vec2 startVelocity = m_velocity;
    const double k = m_phase == PetPhase::thrown ? m_config.tossDrag : 0;
    const Fall fall{start.y, startVelocity.y, m_config.gravity, m_config.terminalFallSpeed};

    if (dt > 0) {
        const double vy = fall.speedAt(dt);
        const double vx = k > 0 ? startVelocity.x * std::exp(-k * dt) : startVelocity.x;
        m_velocity = {vx, vy};
        m_feet = {driftX(start.x, startVelocity.x, k, dt), fall.heightAt(dt)};
        if (m_jump.flight)
            m_jump.flight->elapsed = std::min(m_jump.flight->elapsed + dt, m_jump.flight->duration);
    }
    const double step = std::max(dt, 0.0);

    const Surface* landing = nullptr;
    double landingTime = 0;
    if (m_velocity.y <= 0 && !surfaces.empty()) {
        for (const Surface& s : surfaces) {
            if (!(m_feet.y <= s.y && s.y <= start.y))
                continue;
            const double tl = std::min(step, fall.crossing(s.y));
            const double x = driftX(start.x, startVelocity.x, k, tl);
            if (!s.containsX(x))
                continue;
            if (!landing || s.y > landing->y) {
                landing = &s;
                landingTime = tl;
            }
        }
    }
    if (landing) {
        const Surface target = *landing;
        const double v = fall.speedAt(landingTime);
        m_feet.x = driftX(start.x, startVelocity.x, k, landingTime);
        land(target, v <= 0 ? -v : 0, now);
        return;
    }

    auto floor = lowestFloor(surfaces);
    if (!floor || m_feet.y >= floor->y) {
        if (m_phase != PetPhase::thrown)
            m_phase = PetPhase::falling;
        m_surfaceId.reset();
        return;
    }
    // Below the lowest floor: caught, so the cat never falls out of the world.
    if (!floor->containsX(m_feet.x)) {
        if (auto nearest = nearestFloor(m_feet.x, surfaces))
            floor = nearest;
    }
    const double tc = floor->y >= start.y ? 0 : fall.crossing(floor->y);
    const double v = fall.speedAt(std::min(step, tc));
    land(*floor, v <= 0 ? -v : 0, now);
}

void PetEngine::land(const Surface& surface, double impact, double now)
{
    if (m_perch.surface && !m_perch.is(surface.id))
        m_perch.surface.reset();
    m_jump.lastImpact = impact;
    m_perch.placedRemaining = 0;
    m_jump.flight.reset();
    m_pendingDiscontinuity = true;
    m_feet.y = surface.y;
    m_feet.x = std::clamp(keptInside(m_feet.x), std::min(surface.x0, surface.x1), std::max(surface.x0, surface.x1));
    m_velocity = Vec2::zero();
    m_surfaceId = surface.id;
    m_phase = PetPhase::standing;
    if (m_personality == PersonalityState::jumpTakeoff || m_personality == PersonalityState::jumpAir
        || impact >= m_config.hardLanding) {
        m_personality = PersonalityState::jumpLand;
        m_jump.landingImpact = impact;
        m_holdUntil = now + m_config.landingHold(impact);
    }
}

std::optional<Surface> PetEngine::surfaceUnder(Vec2 feet, const std::vector<Surface>& surfaces) const
{
    const Surface* best = nullptr;
    for (const Surface& s : surfaces) {
        if (std::abs(s.y - feet.y) < 1 && s.containsX(feet.x) && (!best || s.y > best->y))
            best = &s;
    }
    return best ? std::optional<Surface>(*best) : std::nullopt;
}

bool PetEngine::isFloorAt(const Surface& s, Vec2 p)
{
    return !s.windowId && s.isFloor() && s.containsX(p.x) && std::abs(s.y - p.y) <= 1.5;
}

bool PetEngine::onFloor(Vec2 p) const
{
    return std::any_of(m_world.surfaces.begin(), m_world.surfaces.end(), [&](const Surface& s) { return isFloorAt(s, p); });
}

std::optional<Surface> PetEngine::lowestFloor(const std::vector<Surface>& surfaces) const
{
    const Surface* best = nullptr;
    for (const Surface& s : surfaces) {
        if (!s.windowId && (!best || s.y < best->y))
            best = &s;
    }
    return best ? std::optional<Surface>(*best) : std::nullopt;
}

std::optional<Surface> PetEngine::nearestFloor(double x, const std::vector<Surface>& surfaces) const
{
    const Surface* best = nullptr;
    double bestDistance = 0;
    for (const Surface& s : surfaces) {
        if (s.windowId || m_perch.is(s.id))
            continue;
        const double distance = std::max({x - s.x1, s.x0 - x, 0.0});
        if (!best || distance < bestDistance || (distance == bestDistance && s.y < best->y)) {
            best = &s;
            bestDistance = distance;
        }
    }
    return best ? std::optional<Surface>(*best) : std::nullopt;
}

std::optional<double> PetEngine::realGroundBelow() const
{
    // Perches are the engine's own, not ground the cat could fall to.
    const Surface* best = nullptr;
    const Surface* lowest = nullptr;
    for (const Surface& s : m_world.surfaces) {
        if (m_perch.is(s.id) || s.id.startsWith(QLatin1String("perch-")))
            continue;
        if (s.containsX(m_feet.x) && s.y <= m_feet.y + 0.5 && (!best || s.y > best->y))
            best = &s;
        if (!s.windowId && (!lowest || s.y < lowest->y))
            lowest = &s;
    }
    if (best)
        return best->y;
    if (lowest)
        return lowest->y;
    return std::nullopt;
}

std::optional<double> PetEngine::groundBelow() const
{
    const bool onItsPerch = m_perch.is(m_surfaceId);
    if (isOnGround(m_phase) && !onItsPerch)
        return m_feet.y;
    return realGroundBelow();
}

std::optional<ScreenDesc> PetEngine::screenContaining(Vec2 p) const
{
    for (const ScreenDesc& screen : m_world.screens) {
        if (screen.frame.contains(p))
            return screen;
    }
    return std::nullopt;
}

std::optional<ScreenDesc> PetEngine::screenAt(double x, double y) const
{
    if (m_world.screens.empty())
        return std::nullopt;
    // Of the screens in the column of x (the nearest one when none is), the
    // one nearest to y; clamping asks every step, so no list is made.
    const ScreenDesc* best = nullptr;
    double bestDistance = 0;
    const auto consider = [&](const ScreenDesc& screen) {
        const Rect& f = screen.frame;
        const double distance = std::max({y - (f.y + f.h), f.y - y, 0.0});
        if (!best || distance < bestDistance) {
            best = &screen;
            bestDistance = distance;
        }
    };
    for (const ScreenDesc& screen : m_world.screens) {
        const Rect& v = screen.visibleFrame;
        if (v.x <= x && x <= v.x + v.w)
            consider(screen);
    }
    if (!best) {
        const ScreenDesc* nearest = nullptr;
        double nearestDistance = 0;
        for (const ScreenDesc& screen : m_world.screens) {
            const Rect& v = screen.visibleFrame;
            const double distance = std::max(x - (v.x + v.w), v.x - x);
            if (!nearest || distance < nearestDistance) {
                nearest = &screen;
                nearestDistance = distance;
            }
        }
        consider(*nearest);
    }
    return *best;
}

double PetEngine::keptInside(double x) const
{
    if (!m_drawnReach || m_world.screens.empty())
        return x;
    return m_world.area.clampX(x, m_drawnReach->left, m_drawnReach->right);
}

void PetEngine::clampOnScreen()
{
    if (m_world.screens.empty())
        return;
    const Vec2 before = m_feet;
    m_feet.x = m_world.area.clampX(m_feet.x);
    if (m_feet.x != before.x)
        m_velocity.x = 0;
    // A cat at rest keeps all of its drawn self on the screens in every pose
    // it takes, while that leaves it on its surface.
    if (m_phase == PetPhase::standing && m_velocity.x == 0 && m_surfaceId) {
        const double inside = keptInside(m_feet.x);
        const auto on = std::ranges::find(m_world.surfaces, *m_surfaceId, &Surface::id);
        if (inside != m_feet.x && on != m_world.surfaces.end() && on->containsX(inside))
            m_feet.x = inside;
    }
    const auto screen = screenAt(m_feet.x, before.y);
    double ceiling = m_world.area.ceiling();
    if (screen && !isOnGround(m_phase)) {
        // A flying or held cat never goes below the usable bottom of its screen.
        if (m_feet.y < screen->visibleFrame.y)
            m_feet.y = screen->visibleFrame.y;
        if (m_phase == PetPhase::dragged)
            ceiling = std::min(ceiling, screen->frame.y + dragHeightFraction * screen->frame.h);
    }
    if (m_feet.y > ceiling) {
        m_feet.y = ceiling;
        if (m_velocity.y > 0)
            m_velocity.y = 0;
    }
    if (!(std::abs(m_feet.x - before.x) <= 0.5) || !(std::abs(m_feet.y - before.y) <= 0.5))
        m_pendingDiscontinuity = true;
}

void PetEngine::dropSurfaceGone(const std::vector<Surface>& surfaces)
{
    if (!isOnGround(m_phase) || !m_surfaceId)
        return;
    const bool present = std::any_of(surfaces.begin(), surfaces.end(),
        [&](const Surface& s) { return s.id == *m_surfaceId && s.containsX(m_feet.x); });
    if (present || adoptableFloor(surfaces))
        return;
    m_phase = PetPhase::falling;
    m_surfaceId.reset();
}

std::optional<Surface> PetEngine::stayOnSurface(const std::vector<Surface>& surfaces, double dt)
{
    std::optional<Surface> found;
    if (m_surfaceId) {
        const auto current = std::find_if(surfaces.begin(), surfaces.end(),
            [&](const Surface& s) { return s.id == *m_surfaceId && s.containsX(m_feet.x); });
        if (current != surfaces.end())
            found = *current;
    }
    if (!found)
        found = adoptableFloor(surfaces);
    if (!found)
        found = surfaceUnder(m_feet, surfaces);
    if (!found) {
        m_phase = PetPhase::falling;
        m_perch.surface.reset();
        return std::nullopt;
    }
    if (m_perch.surface && !m_perch.is(found->id))
        m_perch.surface.reset();
    m_surfaceId = found->id;
    followHeight(*found, dt);
    return found;
}

void PetEngine::dropFromHere()
{
    m_perch.placedRemaining = 0;
    m_perch.drop();
    m_phase = PetPhase::falling;
    m_surfaceId.reset();
}

} // namespace nemi
