#pragma once

#include "core/geometry/Vec2.h"

namespace nemi {

// An axis-aligned rectangle; (x, y) is its bottom-left corner.
struct Rect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;

    double minX() const { return x; }
    double minY() const { return y; }
    double width() const { return w; }
    double height() const { return h; }
    double maxX() const { return x + w; }
    double maxY() const { return y + h; }
    double midX() const { return x + w * 0.5; }
    double midY() const { return y + h * 0.5; }

    // Every edge counts as inside.
    bool contains(Vec2 p) const { return x <= p.x && p.x <= x + w && y <= p.y && p.y <= y + h; }

    // Negative insets grow the rectangle; nothing is clamped.
    Rect inset(double dx, double dy) const { return {x + dx, y + dy, w - 2 * dx, h - 2 * dy}; }

    bool operator==(const Rect&) const = default;
};

} // namespace nemi
