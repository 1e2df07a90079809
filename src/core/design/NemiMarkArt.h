#pragma once

#include "core/design/NemiExpression.h"
#include "core/design/NemiSVGPath.h"

#include <QPointF>
#include <QSizeF>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace nemi {

// How a layer of the mark is painted: one colour, or a linear or radial
// gradient in art units.
struct NemiMarkPaint {
    struct Stop {
        // Where along the gradient, 0...1.
        double offset = 0;
        // 0xRRGGBB.
        std::uint32_t rgb = 0;
        double alpha = 1;

        bool operator==(const Stop&) const = default;
    };
    struct Solid {
        std::uint32_t rgb = 0;

        bool operator==(const Solid&) const = default;
    };
    struct Linear {
        QPointF from;
        QPointF to;
        std::vector<Stop> stops;

        bool operator==(const Linear&) const = default;
    };
    // Elliptical when its radii differ by more than a hundredth of a unit,
    // else a circle of radius rx.
    struct Radial {
        QPointF center;
        double rx = 0;
        double ry = 0;
        std::vector<Stop> stops;

        bool elliptical() const;
        bool operator==(const Radial&) const = default;
    };

    std::variant<Solid, Linear, Radial> kind;

    bool operator==(const NemiMarkPaint&) const = default;
};

// One layer of the mark's art, in art units (x to the right, y down).
struct NemiMarkLayer {
    // Empty when its path data did not parse: the layer then draws nothing.
    NemiPathData path;
    std::optional<NemiMarkPaint> fill;
    std::optional<NemiMarkPaint> stroke;
    // 0 draws no outline.
    double strokeWidth = 0;
    // Of the outline only, on top of the layer's opacity.
    double strokeOpacity = 1;
    double opacity = 1;
};

// Where the square art frame lands in a canvas: scaled to its shorter side
// and centred.
struct NemiMarkPlacement {
    double scale = 1;
    // Where the art's origin goes.
    QPointF offset;
};

// The product's mark, a cat's face, drawn from layers: a base shared by
// every face, the expression's own features, and a shared top.
namespace NemiMarkArt {

// The square around the whole silhouette with its widest outline.
inline constexpr double frameX = 130.74;
inline constexpr double frameY = 146.18;
inline constexpr double frameSide = 762.69;

// The face's layers, lowest first; parsed once, on first use, for every
// face. Safe from any thread.
const std::vector<NemiMarkLayer>& layers(NemiExpression expression);

NemiMarkPlacement placement(QSizeF canvas);

} // namespace NemiMarkArt

} // namespace nemi
