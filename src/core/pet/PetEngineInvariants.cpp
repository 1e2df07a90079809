#include "core/pet/PetEngine.h"

#include "core/BrokenRules.h"

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

// Half a point: the engine's own clamps and surface checks allow as much.
constexpr double slack = 0.5;

QString invariantPoint(Vec2 p)
{
    return QLatin1Char('(') + BrokenRules::number(p.x) + QStringLiteral(", ") + BrokenRules::number(p.y)
        + QLatin1Char(')');
}

bool finite(Vec2 p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

} // namespace

QStringList PerchState::validate() const
{
    BrokenRules f;
    f.notNegative(placedRemaining, QLatin1StringView("the time a put-down cat stays placed"));
    return f.list();
}

QStringList DriveState::validate() const
{
    BrokenRules f;
    f.expect(std::isfinite(speed) && std::isfinite(accel), [&] {
        return QStringLiteral("the drive is not finite: speed ") + BrokenRules::number(speed)
            + QStringLiteral(", acceleration ") + BrokenRules::number(accel);
    });
    f.notNegative(turnQuiet, QLatin1StringView("the quiet after a turn"));
    if (restIn)
        f.notNegative(*restIn, QLatin1StringView("the time to rest"));
    if (turn) {
        f.notNegative(turn->elapsed, QLatin1StringView("the turn's time spent"));
        f.notNegative(turn->duration, QLatin1StringView("the turn's length"));
    }
    return f.list();
}

QStringList JumpState::validate() const
{
    BrokenRules f;
    if (flight) {
        f.notNegative(flight->elapsed, QLatin1StringView("the flight's time spent"));
        f.notNegative(flight->duration, QLatin1StringView("the flight's length"));
    }
    if (gather)
        f.notNegative(gather->duration, QLatin1StringView("the jump's crouch"));
    return f.list();
}

QStringList ChaseState::validate() const
{
    BrokenRules f;
    f.notNegative(flipTime, QLatin1StringView("the time a chase wanted to turn back"));
    f.notNegative(sinceReversal, QLatin1StringView("the time since a chase turned back"));
    return f.list();
}

QStringList HopState::validate() const
{
    BrokenRules f;
    f.notNegative(gait.elapsed, QLatin1StringView("the hop's time in its stage"));
    f.expect(streak >= 0, [&] { return QStringLiteral("the hop streak is ") + QString::number(streak); });
    return f.list();
}

QStringList PetEngine::validate() const
{
    BrokenRules f;
    const std::vector<ScreenDesc>& screens = m_world.screens;

    // The body: finite, and where the step's clamps keep it.
    f.expect(finite(m_feet), [&] { return QStringLiteral("the feet are not finite: ") + invariantPoint(m_feet); });
    f.expect(finite(m_velocity),
        [&] { return QStringLiteral("the velocity is not finite: ") + invariantPoint(m_velocity); });
    f.expect(std::isfinite(m_followVelocity),
        [&] { return QStringLiteral("the surface-following speed is ") + BrokenRules::number(m_followVelocity); });
    if (!screens.empty() && finite(m_feet)) {
        const WalkArea& area = m_world.area;
        f.expect(area.contains(m_feet.x, slack),
            [&] { return QStringLiteral("the feet are outside the walk area: x ") + BrokenRules::number(m_feet.x); });
        f.expect(m_feet.y <= area.ceiling() + slack, [&] {
            return QStringLiteral("the feet are above the screens' ceiling ") + BrokenRules::number(area.ceiling())
                + QStringLiteral(": y ") + BrokenRules::number(m_feet.y);
        });
        const double bottom = std::ranges::min(screens, {}, [](const ScreenDesc& s) { return s.frame.y; }).frame.y;
        f.expect(m_feet.y >= bottom - slack, [&] {
            return QStringLiteral("the feet are below every screen (") + BrokenRules::number(bottom)
                + QStringLiteral("): y ") + BrokenRules::number(m_feet.y);
        });
    }

    // The phase and what belongs to it.
    if (isOnGround(m_phase) && m_surfaceId && finite(m_feet)) {
        const auto on = std::ranges::find(m_world.surfaces, *m_surfaceId, &Surface::id);
        f.expect(on != m_world.surfaces.end() && on->x0 - slack <= m_feet.x && m_feet.x <= on->x1 + slack
                && std::abs(m_feet.y - on->y) <= m_config.surfaceFollowRange,
            [&] {
                return QStringLiteral("a cat ") + rawValue(m_phase) + QStringLiteral(" at ") + invariantPoint(m_feet)
                    + QStringLiteral(" is not on its surface ") + *m_surfaceId
                    + (on == m_world.surfaces.end()
                            ? QStringLiteral(", which is gone")
                            : QStringLiteral(" at y ") + BrokenRules::number(on->y) + QStringLiteral(", x ")
                                + BrokenRules::number(on->x0) + QStringLiteral("...") + BrokenRules::number(on->x1));
            });
    }
    f.expect(m_phase != PetPhase::dragged || m_pointer.grabOffset().has_value(),
        [&] { return QStringLiteral("a dragged cat has no grab offset"); });
    f.notNegative(m_parkedFor, QLatin1StringView("the time parked"));

    // The parts with rules of their own.
    f.add(m_perch.validate());
    f.add(m_drive.validate());
    f.add(m_jump.validate());
    f.add(m_chase.validate());
    f.add(m_hop.validate());
    return f.list();
}

} // namespace nemi
