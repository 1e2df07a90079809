#include "overlay/ScreenMapping.h"

#include "core/geometry/Coordinates.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace nemi::ScreenMapping {

double primaryHeight(const std::vector<QRect>& geometries)
{
    const auto atOrigin = std::find_if(
        geometries.begin(), geometries.end(), [](const QRect& g) { return g.topLeft() == QPoint(0, 0); });
    if (atOrigin != geometries.end()) {
        return atOrigin->height();
    }
    double lowest = 0;
    for (const QRect& g : geometries) {
        lowest = std::max(lowest, static_cast<double>(g.y()) + g.height());
    }
    return lowest;
}

double primaryHeight()
{
    std::vector<QRect> geometries;
    for (const QScreen* screen : QGuiApplication::screens()) {
        geometries.push_back(screen->geometry());
    }
    return primaryHeight(geometries);
}

Rect toDesktop(const QRect& global, double primaryHeight)
{
    return Coordinates::appKitRect(global.x(), global.y(), global.width(), global.height(), primaryHeight);
}

Vec2 toDesktop(const QPointF& global, double primaryHeight)
{
    return Coordinates::appKitPoint(global.x(), global.y(), primaryHeight);
}

QPointF toGlobal(Vec2 desktop, double primaryHeight)
{
    return {desktop.x, primaryHeight - desktop.y};
}

ScreenDesc describe(std::int64_t id, const QRect& geometry, const QRect& availableGeometry, double primaryHeight)
{
    return {id, toDesktop(geometry, primaryHeight), toDesktop(availableGeometry, primaryHeight)};
}

std::vector<ScreenDesc> screens()
{
    const QList<QScreen*> all = QGuiApplication::screens();
    const double height = primaryHeight();
    std::vector<ScreenDesc> result;
    result.reserve(static_cast<std::size_t>(all.size()));
    std::int64_t id = 1;
    for (const QScreen* screen : all) {
        result.push_back(describe(id++, screen->geometry(), screen->availableGeometry(), height));
    }
    return result;
}

std::optional<QString> identity(const QScreen& screen)
{
    if (!screen.serialNumber().isEmpty()) {
        return screen.serialNumber();
    }
    if (!screen.name().isEmpty()) {
        return screen.name();
    }
    return std::nullopt;
}

std::optional<QString> identity(std::int64_t id)
{
    const QList<QScreen*> all = QGuiApplication::screens();
    if (id < 1 || id > all.size()) {
        return std::nullopt;
    }
    return identity(*all[static_cast<qsizetype>(id - 1)]);
}

} // namespace nemi::ScreenMapping
