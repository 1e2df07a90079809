#pragma once

#include "core/design/ColorScheme.h"
#include "core/design/NemiRGBA.h"

#include <QPointF>
#include <QRectF>

#include <array>
#include <optional>
#include <variant>

namespace nemi {

// The outline of every pill control: a capsule while its shorter side is at
// most twice the corner cap, a rectangle with continuous corners of the cap
// above that.
struct NemiPillShape {
    double maxCornerRadius = 999;
    double insetAmount = 0;

    // Round ends whatever the size: switches, segments, badges, sidebar rows.
    static constexpr NemiPillShape capsule() { return {999, 0}; }

    struct Outline {
        QRectF rect;
        double radius = 0;
        bool capsule = true;

        bool operator==(const Outline&) const = default;
    };

    // A copy drawn that much further inside on every side (stroke borders).
    NemiPillShape inset(double amount) const { return {maxCornerRadius, insetAmount + amount}; }
    // Nothing when no area is left.
    std::optional<Outline> outline(const QRectF& rect) const;
};

// The chat bubble: a rounded rectangle with one tighter corner.
struct NemiBubbleShape {
    enum class Tail { topLeading, bottomTrailing };

    Tail tail = Tail::bottomTrailing;
    double insetAmount = 0;

    struct Outline {
        QRectF rect;
        double topLeft = 0;
        double topRight = 0;
        double bottomRight = 0;
        double bottomLeft = 0;

        bool operator==(const Outline&) const = default;
    };

    NemiBubbleShape inset(double amount) const { return {tail, insetAmount + amount}; }
    std::optional<Outline> outline(const QRectF& rect) const;
};

// The outlines a surface of the design takes.
using NemiSurfaceShape = std::variant<NemiPillShape, NemiBubbleShape>;

NemiSurfaceShape inset(const NemiSurfaceShape& shape, double amount);

// A four-pointed sparkle whose rays are quadratic curves; pinch is how far
// the control points sit from the centre, as a fraction of the half sides.
struct NemiStar {
    double pinch = 0.28;

    struct Curve {
        QPointF control;
        QPointF end;
    };
    struct Outline {
        QPointF start;
        // To the right, bottom and left points and back to the top.
        std::array<Curve, 4> curves;
    };

    Outline outline(const QRectF& rect) const;
};

// The thin edge line along cards, bubbles, fields and chips.
struct NemiHairline {
    NemiRGBA color;
    double width = 1;

    bool operator==(const NemiHairline&) const = default;
};

NemiHairline hairline(ColorScheme scheme, bool increasedContrast);

} // namespace nemi
