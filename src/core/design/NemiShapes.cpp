#include "core/design/NemiShapes.h"

#include <algorithm>

namespace nemi {

namespace {

std::optional<QRectF> insetRect(const QRectF& rect, double amount)
{
    const QRectF r = rect.adjusted(amount, amount, -amount, -amount);
    if (r.width() <= 0 || r.height() <= 0) {
        return std::nullopt;
    }
    return r;
}

} // namespace

std::optional<NemiPillShape::Outline> NemiPillShape::outline(const QRectF& rect) const
{
    const auto r = insetRect(rect, insetAmount);
    if (!r) {
        return std::nullopt;
    }
    const double half = std::min(r->width(), r->height()) / 2;
    const double radius = std::min(half, maxCornerRadius);
    return Outline{*r, radius, half <= radius};
}

std::optional<NemiBubbleShape::Outline> NemiBubbleShape::outline(const QRectF& rect) const
{
    const auto r = insetRect(rect, insetAmount);
    if (!r) {
        return std::nullopt;
    }
    const double big = std::min(std::min(r->width(), r->height()) / 2, 28.0);
    const double small = std::min(big, 10.0);
    return Outline{*r, tail == Tail::topLeading ? small : big, big, tail == Tail::bottomTrailing ? small : big, big};
}

NemiSurfaceShape inset(const NemiSurfaceShape& shape, double amount)
{
    return std::visit([amount](const auto& s) { return NemiSurfaceShape(s.inset(amount)); }, shape);
}

NemiStar::Outline NemiStar::outline(const QRectF& rect) const
{
    const QPointF c = rect.center();
    const double rx = rect.width() / 2;
    const double ry = rect.height() / 2;
    const double kx = pinch * rx;
    const double ky = pinch * ry;
    return {QPointF(c.x(), c.y() - ry),
        {{
            {QPointF(c.x() + kx, c.y() - ky), QPointF(c.x() + rx, c.y())},
            {QPointF(c.x() + kx, c.y() + ky), QPointF(c.x(), c.y() + ry)},
            {QPointF(c.x() - kx, c.y() + ky), QPointF(c.x() - rx, c.y())},
            {QPointF(c.x() - kx, c.y() - ky), QPointF(c.x(), c.y() - ry)},
        }}};
}

NemiHairline hairline(ColorScheme scheme, bool increasedContrast)
{
    const NemiRGBA parsed = NemiRGBA::hexOrMagenta(scheme == ColorScheme::dark ? u"#FFFFFF24" : u"#3264BE24");
    if (increasedContrast) {
        return {parsed.withAlpha(0.6), 1.5};
    }
    return {parsed, 1};
}

} // namespace nemi
