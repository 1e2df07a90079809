#pragma once

#include "core/geometry/Rect.h"
#include "core/geometry/ScreenDesc.h"
#include "core/geometry/Vec2.h"

#include <QPointF>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QScreen;

namespace nemi {

// The system's screens as the engine sees them, in desktop points (y up,
// origin at the primary screen's bottom-left corner). Qt reports global
// geometry y down from the top-left of the X screen; the flip happens here.
namespace ScreenMapping {

// The height that flips Qt's global y: that of the screen whose top-left
// corner is at (0, 0), else the lowest bottom edge of all screens; 0 for none.
double primaryHeight(const std::vector<QRect>& geometries);
double primaryHeight();

Rect toDesktop(const QRect& global, double primaryHeight);
Vec2 toDesktop(const QPointF& global, double primaryHeight);
QPointF toGlobal(Vec2 desktop, double primaryHeight);

// id is the screen's position in the system's list, counted from 1.
ScreenDesc describe(std::int64_t id, const QRect& geometry, const QRect& availableGeometry, double primaryHeight);

// Every screen, in the system's order.
std::vector<ScreenDesc> screens();

// What recognises a screen across launches, for the saved home: its EDID
// serial number where it reports one, else its connector name; nothing when
// it has neither.
std::optional<QString> identity(const QScreen& screen);
// The same for a screen id of screens(); nothing for an unknown id.
std::optional<QString> identity(std::int64_t id);

} // namespace ScreenMapping
} // namespace nemi
