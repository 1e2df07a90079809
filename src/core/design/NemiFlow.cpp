#include "core/design/NemiFlow.h"

#include <algorithm>
#include <cmath>

namespace nemi {

std::vector<NemiFlow::Row> NemiFlow::rows(std::span<const QSizeF> sizes, double width) const
{
    std::vector<Row> out(1);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const QSizeF child = sizes[i];
        if (!out.back().indices.empty() && out.back().width + spacing + child.width() > width) {
            out.emplace_back();
        }
        Row& row = out.back();
        row.width += child.width() + (row.indices.empty() ? 0 : spacing);
        row.height = std::max(row.height, child.height());
        row.indices.push_back(i);
    }
    return out;
}

QSizeF NemiFlow::size(std::span<const QSizeF> sizes, double width) const
{
    const std::vector<Row> lines = rows(sizes, width);
    double widest = 0;
    double height = lineSpacing * static_cast<double>(lines.size() - 1);
    for (const Row& row : lines) {
        widest = std::max(widest, row.width);
        height += row.height;
    }
    return {widest, height};
}

std::vector<QRectF> NemiFlow::place(std::span<const QSizeF> sizes, const QRectF& bounds) const
{
    std::vector<QRectF> out(sizes.size());
    double y = bounds.top();
    for (const Row& row : rows(sizes, bounds.width())) {
        double x = bounds.left();
        for (const std::size_t i : row.indices) {
            const QSizeF child = sizes[i];
            out[i] = QRectF(QPointF(x, y + (row.height - child.height()) / 2), child);
            x += child.width() + spacing;
        }
        y += row.height + lineSpacing;
    }
    return out;
}

QSizeF measureFlowChild(QSizeF natural, double width, const std::function<QSizeF(double)>& atWidth)
{
    if (std::isfinite(width) && natural.width() > width) {
        return atWidth(width);
    }
    return natural;
}

} // namespace nemi
