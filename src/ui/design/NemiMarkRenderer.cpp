#include "ui/design/NemiMarkRenderer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <map>
#include <vector>

namespace nemi::NemiMarkRenderer {

namespace {

QColor colorOf(std::uint32_t rgb, double alpha = 1)
{
    QColor color = QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

template <typename Gradient>
Gradient withStops(Gradient gradient, const std::vector<NemiMarkPaint::Stop>& stops)
{
    for (const auto& stop : stops) {
        gradient.setColorAt(stop.offset, colorOf(stop.rgb, stop.alpha));
    }
    return gradient;
}

// A stroke's radial paint is always drawn as a circle of radius rx.
QBrush brushOf(const NemiMarkPaint& paint, bool forStroke)
{
    if (const auto* s = std::get_if<NemiMarkPaint::Solid>(&paint.kind)) {
        return colorOf(s->rgb);
    }
    if (const auto* l = std::get_if<NemiMarkPaint::Linear>(&paint.kind)) {
        return withStops(QLinearGradient(l->from, l->to), l->stops);
    }
    const auto& r = std::get<NemiMarkPaint::Radial>(paint.kind);
    if (!r.elliptical() || forStroke) {
        return withStops(QRadialGradient(r.center, r.rx), r.stops);
    }
    // A unit circle mapped onto the ellipse.
    QBrush brush(withStops(QRadialGradient(QPointF(0, 0), 1), r.stops));
    brush.setTransform(QTransform::fromTranslate(r.center.x(), r.center.y()).scale(r.rx, r.ry));
    return brush;
}

void paintLayer(QPainter& painter, const NemiMarkLayer& layer, const QPainterPath& path)
{
    if (path.isEmpty()) {
        return;
    }
    if (layer.fill) {
        painter.setOpacity(layer.opacity);
        painter.fillPath(path, brushOf(*layer.fill, false));
    }
    if (layer.stroke && layer.strokeWidth > 0) {
        painter.setOpacity(layer.strokeOpacity * layer.opacity);
        QPen pen(brushOf(*layer.stroke, true), layer.strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        painter.strokePath(path, pen);
    }
}

void placeArt(QPainter& painter, QSizeF size)
{
    const NemiMarkPlacement place = NemiMarkArt::placement(size);
    painter.translate(place.offset);
    painter.scale(place.scale, place.scale);
    painter.setRenderHint(QPainter::Antialiasing);
}

// Each face's paths, made once per process on first use.
const std::vector<QPainterPath>& pathsOf(NemiExpression expression)
{
    static const std::map<NemiExpression, std::vector<QPainterPath>> table = [] {
        std::map<NemiExpression, std::vector<QPainterPath>> out;
        for (const NemiExpression e : allCases<NemiExpression>) {
            std::vector<QPainterPath>& paths = out[e];
            for (const NemiMarkLayer& layer : NemiMarkArt::layers(e)) {
                paths.push_back(painterPath(layer.path));
            }
        }
        return out;
    }();
    return table.at(expression);
}

} // namespace

QPainterPath painterPath(const NemiPathData& path)
{
    QPainterPath out;
    out.setFillRule(Qt::WindingFill);
    for (const NemiPathElement& e : path) {
        switch (e.kind) {
        case NemiPathElement::Kind::move:
            out.moveTo(e.points[0]);
            break;
        case NemiPathElement::Kind::line:
            out.lineTo(e.points[0]);
            break;
        case NemiPathElement::Kind::quad:
            out.quadTo(e.points[0], e.points[1]);
            break;
        case NemiPathElement::Kind::cubic:
            out.cubicTo(e.points[0], e.points[1], e.points[2]);
            break;
        case NemiPathElement::Kind::close:
            out.closeSubpath();
            break;
        }
    }
    return out;
}

void draw(std::span<const NemiMarkLayer> layers, QPainter& painter, QSizeF size)
{
    painter.save();
    placeArt(painter, size);
    for (const NemiMarkLayer& layer : layers) {
        paintLayer(painter, layer, painterPath(layer.path));
    }
    painter.restore();
}

void draw(NemiExpression expression, QPainter& painter, QSizeF size)
{
    const std::vector<NemiMarkLayer>& layers = NemiMarkArt::layers(expression);
    const std::vector<QPainterPath>& paths = pathsOf(expression);
    painter.save();
    placeArt(painter, size);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        paintLayer(painter, layers[i], paths[i]);
    }
    painter.restore();
}

QImage render(NemiExpression expression, double side, double devicePixelRatio)
{
    const int pixels = std::max(1, static_cast<int>(std::lround(side * devicePixelRatio)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&image);
    draw(expression, painter, QSizeF(pixels, pixels) / devicePixelRatio);
    return image;
}

} // namespace nemi::NemiMarkRenderer
