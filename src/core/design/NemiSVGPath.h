#pragma once

#include <QPointF>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

namespace nemi {

// One step of a path: a move, a line, a quadratic or cubic curve (control
// points first, the end point last) or the close of the current subpath.
struct NemiPathElement {
    enum class Kind { move, line, quad, cubic, close };

    Kind kind = Kind::move;
    // The end point last: move and line use points[0], quad [0..1], cubic [0..2].
    std::array<QPointF, 3> points{};

    bool operator==(const NemiPathElement&) const = default;
};

using NemiPathData = std::vector<NemiPathElement>;

// The small part of SVG path data the mark's art is written in: the absolute
// commands M, L, Q, C and Z, arguments repeated without repeating the
// letter, numbers with an optional leading minus and fraction but no
// exponent or plus sign.
namespace NemiSVGPath {

// The path, or nothing when the text is outside that subset or malformed.
// An empty text, or one of separators only, is an empty path.
std::optional<NemiPathData> parse(QStringView data);

// The path, or an empty one that draws nothing when the text does not parse.
NemiPathData parseOrEmpty(QStringView data);

} // namespace NemiSVGPath

} // namespace nemi
