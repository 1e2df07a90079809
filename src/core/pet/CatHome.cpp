#include "core/pet/CatHome.h"

#include "core/json/JsonReader.h"

#include <algorithm>
#include <cmath>

namespace nemi {

Result<CatHome> CatHome::decode(const QJsonValue& value, const QString& path)
{
    auto reader = JsonReader::object(value, path);
    NEMI_TRY(reader);
    CatHome home;
    home.display = reader->string(QStringLiteral("display"));
    home.x = reader->number(QStringLiteral("x"));
    home.y = reader->number(QStringLiteral("y"));
    home.onFloor = reader->boolean(QStringLiteral("onFloor"));
    const QString facing = reader->string(QStringLiteral("facing"));
    if (!reader->error()) {
        if (const auto known = fromRaw<Facing>(facing))
            home.facing = *known;
        else
            reader->fail(QStringLiteral("facing"), QStringLiteral("expected \"left\" or \"right\""));
    }
    return reader->finish(std::move(home));
}

QJsonObject CatHome::toJson() const
{
    return {
        {QStringLiteral("display"), display},
        {QStringLiteral("x"), x},
        {QStringLiteral("y"), y},
        {QStringLiteral("onFloor"), onFloor},
        {QStringLiteral("facing"), rawValue(facing)},
    };
}

namespace CatHomeRules {

std::optional<ScreenDesc> primary(const std::vector<ScreenDesc>& screens)
{
    for (const ScreenDesc& screen : screens) {
        if (screen.frame.x == 0 && screen.frame.y == 0)
            return screen;
    }
    if (screens.empty())
        return std::nullopt;
    return screens.front();
}

HomeSpot fallback(const std::vector<ScreenDesc>& screens)
{
    const auto screen = primary(screens);
    if (!screen)
        return {{500, 100}, Facing::right};
    const Rect& v = screen->visibleFrame;
    return {{v.x + v.w * 0.5, v.y}, Facing::right};
}

HomeSpot resolve(const std::optional<CatHome>& home, const std::vector<ScreenDesc>& screens,
    const DisplayUuid& uuid, double halfWidth)
{
    if (!home || screens.empty())
        return fallback(screens);
    for (const ScreenDesc& screen : screens) {
        const auto id = uuid(screen.id);
        if (!id || *id != home->display)
            continue;
        if (!screen.frame.contains({home->x, home->y}))
            return fallback(screens);
        const Rect& v = screen.visibleFrame;
        const double low = v.x + halfWidth;
        const double high = v.x + v.w - halfWidth;
        const double x = low > high ? v.x + v.w * 0.5 : std::clamp(home->x, low, high);
        const double y = home->onFloor ? v.y : std::min(std::max(home->y, v.y), v.y + v.h);
        return {{x, y}, home->facing};
    }
    return fallback(screens);
}

namespace {

double distanceTo(const Rect& frame, Vec2 p)
{
    const double dx = std::max({frame.x - p.x, p.x - (frame.x + frame.w), 0.0});
    const double dy = std::max({frame.y - p.y, p.y - (frame.y + frame.h), 0.0});
    return Vec2{dx, dy}.length();
}

} // namespace

std::optional<CatHome> home(Vec2 feet, Facing facing, const std::vector<ScreenDesc>& screens,
    const DisplayUuid& uuid)
{
    if (screens.empty())
        return std::nullopt;
    const ScreenDesc* chosen = nullptr;
    for (const ScreenDesc& screen : screens) {
        if (screen.frame.contains(feet)) {
            chosen = &screen;
            break;
        }
    }
    if (!chosen) {
        chosen = &screens.front();
        double nearest = distanceTo(chosen->frame, feet);
        for (const ScreenDesc& screen : screens) {
            const double distance = distanceTo(screen.frame, feet);
            if (distance < nearest) {
                chosen = &screen;
                nearest = distance;
            }
        }
    }
    const auto display = uuid(chosen->id);
    if (!display)
        return std::nullopt;
    const double floorY = chosen->visibleFrame.y;
    const bool onFloor = std::abs(feet.y - floorY) <= floorTolerance;
    return CatHome{*display, feet.x, onFloor ? floorY : feet.y, onFloor, facing};
}

} // namespace CatHomeRules
} // namespace nemi
