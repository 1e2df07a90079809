#pragma once

#include "core/Result.h"
#include "core/geometry/Facing.h"
#include "core/geometry/ScreenDesc.h"
#include "core/geometry/Vec2.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace nemi {

// Where the person last put the cat down: the display (by its stable UUID),
// the feet, whether they were on that screen's floor, and the facing.
struct CatHome {
    QString display;
    double x = 0;
    double y = 0;
    bool onFloor = false;
    Facing facing = Facing::right;

    // All five members are required; other members are ignored.
    static Result<CatHome> decode(const QJsonValue& value, const QString& path = {});
    QJsonObject toJson() const;

    bool operator==(const CatHome&) const = default;
};

struct HomeSpot {
    Vec2 feet;
    Facing facing = Facing::right;

    bool operator==(const HomeSpot&) const = default;
};

// Turns a saved home back into a spot on the screens connected now, and a spot into a home.
namespace CatHomeRules {

inline constexpr double floorTolerance = 1.5;

// A screen id to the display's UUID text, absent when the platform gives none.
using DisplayUuid = std::function<std::optional<QString>(std::int64_t screenId)>;

// The screen at the origin, else the first one.
std::optional<ScreenDesc> primary(const std::vector<ScreenDesc>& screens);
// The bottom centre of the primary screen's visible area, facing right.
HomeSpot fallback(const std::vector<ScreenDesc>& screens);
HomeSpot resolve(const std::optional<CatHome>& home, const std::vector<ScreenDesc>& screens,
    const DisplayUuid& uuid, double halfWidth);
std::optional<CatHome> home(Vec2 feet, Facing facing, const std::vector<ScreenDesc>& screens,
    const DisplayUuid& uuid);

} // namespace CatHomeRules
} // namespace nemi
