#include "render/CatLayerStack.h"

#include <QColor>
#include <QPainter>

#include <algorithm>

namespace nemi {

namespace {

QGradientStops greyStops(double grey, const std::vector<std::pair<double, double>>& alphaAt)
{
    QGradientStops stops;
    for (const auto& [location, alpha] : alphaAt) {
        stops.append({location, QColor::fromRgbF(static_cast<float>(grey), static_cast<float>(grey),
                                                 static_cast<float>(grey), static_cast<float>(alpha))});
    }
    return stops;
}

constexpr double spriteShare = 0.22;

} // namespace

CatLayerStack::CatLayerStack(int dustCount)
{
    shadow.radialGradient = greyStops(0, {{0, 1}, {0.55, 0.55}, {1, 0}});
    shadow.opacity = 0.35;
    const int count = std::max(dustCount, 0);
    sprites.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto sprite = std::make_unique<CatLayer>();
        sprite->radialGradient = greyStops(0.86, {{0, 0.9}, {0.5, 0.45}, {1, 0}});
        sprite->hidden = true;
        dust.sublayers.push_back(sprite.get());
        sprites.push_back(std::move(sprite));
    }
    content.sublayers = {&front, &fade};
    body.sublayers = {&content};
}

void CatLayerStack::layout(QSizeF size, QSizeF shadowSize)
{
    const QRectF whole(QPointF(0, 0), size);
    content.setFrame(whole);
    for (CatLayer* image : {&front, &fade}) {
        if (!image->hasContents()) {
            image->setFrame(whole);
        }
    }
    body.bounds = whole;
    dust.setFrame(whole);
    shadow.bounds = QRectF(QPointF(0, 0), shadowSize);
    const double d = spriteShare * shadowSize.width();
    for (const auto& sprite : sprites) {
        sprite->bounds = QRectF(0, 0, d, d);
    }
}

void CatLayerStack::copy(const CatLayer& from, CatLayer& to)
{
    to.bounds = from.bounds;
    to.anchorPoint = from.anchorPoint;
    to.position = from.position;
    to.transform = from.transform;
    to.opacity = from.opacity;
    to.hidden = from.hidden;
    if (!to.sameContents(from)) {
        to.contents = from.contents;
        to.shape = from.shape;
    }
}

void CatLayerStack::mirror(const CatLayerStack& other)
{
    copy(other.shadow, shadow);
    copy(other.body, body);
    copy(other.content, content);
    copy(other.front, front);
    copy(other.fade, fade);
    const std::size_t n = std::min(sprites.size(), other.sprites.size());
    for (std::size_t i = 0; i < n; ++i) {
        copy(*other.sprites[i], *sprites[i]);
    }
}

void CatLayerStack::look(std::vector<CatLayer::Look>& into) const
{
    into.clear();
    for (const CatLayer* layer : {&shadow, &dust, &body, &content, &front, &fade}) {
        into.push_back(layer->look());
    }
    for (const auto& sprite : sprites) {
        into.push_back(sprite->look());
    }
}

QRectF CatLayerStack::paintedBounds(double viewHeight) const
{
    const QTransform toView(1, 0, 0, -1, 0, viewHeight);
    return shadow.paintedBounds(toView) | dust.paintedBounds(toView) | body.paintedBounds(toView);
}

void CatLayerStack::paint(QPainter& painter, double viewHeight) const
{
    painter.save();
    painter.translate(0, viewHeight);
    painter.scale(1, -1);
    shadow.paint(painter);
    dust.paint(painter);
    body.paint(painter);
    painter.restore();
}

} // namespace nemi
