#pragma once

#include <QRectF>
#include <QSizeF>

#include <cstddef>
#include <functional>
#include <limits>
#include <span>
#include <vector>

namespace nemi {

// Lays children out left to right and wraps them onto further lines when the
// width runs out, like words in a paragraph. Rows are left-aligned and each
// child is centred vertically in its line.
struct NemiFlow {
    // The gap between neighbours on a line, and between lines.
    double spacing = 8;
    double lineSpacing = 8;

    struct Row {
        // The children's positions in the list, in order.
        std::vector<std::size_t> indices;
        // The children's widths plus the gaps between them.
        double width = 0;
        // The tallest child's height.
        double height = 0;

        bool operator==(const Row&) const = default;
    };

    // No width to fit: everything stays on one line.
    static constexpr double unbounded = std::numeric_limits<double>::infinity();

    // The lines of children of those sizes (already measured against the
    // width). The first child of a line always goes on it, however wide; a
    // child fits when the total is exactly the width. Always one row at least.
    std::vector<Row> rows(std::span<const QSizeF> sizes, double width) const;

    // The widest row by the rows' heights and the gaps between them; the width
    // is not clamped to the one asked for.
    QSizeF size(std::span<const QSizeF> sizes, double width) const;

    // Where each child goes in bounds, in list order.
    std::vector<QRectF> place(std::span<const QSizeF> sizes, const QRectF& bounds) const;
};

// A child's size against a width: its own size, or, when that is wider than
// a finite width, what it answers when offered that width (so a long text
// wraps instead of running over).
QSizeF measureFlowChild(QSizeF natural, double width, const std::function<QSizeF(double)>& atWidth);

} // namespace nemi
