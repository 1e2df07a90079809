#include "render/CatLayer.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace nemi {

std::optional<QTransform> CatLayer::pixelExact(const QTransform& device, QSize size)
{
    if (device.type() > QTransform::TxScale) {
        return std::nullopt;
    }
    const double sx = device.m11();
    const double sy = device.m22();
    const bool mirrored = sx < 0;
    if (std::abs(std::abs(sx) - 1) * size.width() > 0.5 || std::abs(sy - 1) * size.height() > 0.5) {
        return std::nullopt;
    }
    // The picture's corner that comes first on the device, on a whole pixel.
    const double left = mirrored ? device.dx() - size.width() * std::abs(sx) : device.dx();
    const double x = std::round(left) + (mirrored ? size.width() : 0);
    return QTransform(mirrored ? -1 : 1, 0, 0, 1, x, std::round(device.dy()));
}

QRectF CatLayer::frame() const
{
    const QPointF origin(position.x() - anchorPoint.x() * bounds.width(),
                         position.y() - anchorPoint.y() * bounds.height());
    return {origin, bounds.size()};
}

void CatLayer::setFrame(const QRectF& frame)
{
    bounds = QRectF(QPointF(0, 0), frame.size());
    position = QPointF(frame.x() + anchorPoint.x() * frame.width(), frame.y() + anchorPoint.y() * frame.height());
}

QTransform CatLayer::toParent() const
{
    return QTransform::fromTranslate(-(bounds.x() + anchorPoint.x() * bounds.width()),
                                     -(bounds.y() + anchorPoint.y() * bounds.height()))
        * transform * QTransform::fromTranslate(position.x(), position.y());
}

QTransform CatLayer::fromPicture() const
{
    if (contents.isNull()) {
        return {};
    }
    // Pictures are stored top row first; the layer's y grows upward.
    return QTransform(bounds.width() / contents.width(), 0, 0, -bounds.height() / contents.height(), bounds.x(),
                      bounds.bottom());
}

bool CatLayer::sameContents(const CatLayer& other) const
{
    if (contents.isNull() || other.contents.isNull()) {
        return contents.isNull() == other.contents.isNull();
    }
    return contents.cacheKey() == other.contents.cacheKey();
}

const QImage& CatLayer::gradientPicture(QSize size) const
{
    const QSize wanted = size.expandedTo(QSize(1, 1));
    if (m_gradient.size() == wanted && m_gradientStops == radialGradient) {
        return m_gradient;
    }
    m_gradient = QImage(wanted, QImage::Format_ARGB32_Premultiplied);
    m_gradient.fill(Qt::transparent);
    // The gradient reaches the edge of the picture on both axes.
    QPainter painter(&m_gradient);
    painter.scale(wanted.width(), wanted.height());
    QRadialGradient unit(QPointF(0.5, 0.5), 0.5);
    unit.setStops(radialGradient);
    painter.fillRect(QRectF(0, 0, 1, 1), unit);
    m_gradientStops = radialGradient;
    return m_gradient;
}

const QImage& CatLayer::turned() const
{
    if (m_turnedFrom == contents.cacheKey()) {
        return m_turned;
    }
    const QImage picture = contents.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (m_turned.size() != picture.size() || m_turned.format() != picture.format()) {
        m_turned = QImage(picture.size(), picture.format());
    }
    const auto width = static_cast<std::size_t>(picture.width());
    for (int y = 0; y < picture.height(); ++y) {
        const auto* from = reinterpret_cast<const quint32*>(picture.constScanLine(y));
        std::reverse_copy(from, from + width, reinterpret_cast<quint32*>(m_turned.scanLine(y)));
    }
    m_turnedFrom = contents.cacheKey();
    return m_turned;
}

QRectF CatLayer::paintedBounds(const QTransform& toTarget) const
{
    if (hidden || opacity <= 0) {
        return {};
    }
    const QTransform own = toParent() * toTarget;
    QRectF painted;
    if (!contents.isNull() || (!radialGradient.isEmpty() && bounds.width() > 0 && bounds.height() > 0)) {
        painted = own.mapRect(bounds);
    }
    for (const CatLayer* sublayer : sublayers) {
        painted |= sublayer->paintedBounds(own);
    }
    return painted;
}

void CatLayer::paint(QPainter& painter) const
{
    if (hidden || opacity <= 0) {
        return;
    }
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.setTransform(toParent() * painter.transform());

    if (!radialGradient.isEmpty() && bounds.width() > 0 && bounds.height() > 0) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(bounds, gradientPicture(painter.deviceTransform().mapRect(bounds).size().toSize()));
        painter.restore();
    }
    if (!contents.isNull()) {
        painter.save();
        const QTransform picture = fromPicture() * painter.transform();
        // The device adds its own mapping after the painter's: the widget's
        // place in its window and the pixel ratio.
        const QTransform deviceFromWorld = painter.transform().inverted() * painter.deviceTransform();
        if (const auto exact = pixelExact(picture * deviceFromWorld, contents.size())) {
            const bool mirrored = exact->m11() < 0;
            const double left = mirrored ? exact->dx() - contents.width() : exact->dx();
            painter.setTransform(QTransform::fromTranslate(left, exact->dy()) * deviceFromWorld.inverted());
            painter.drawImage(QPointF(0, 0), mirrored ? turned() : contents);
        } else if (const auto kept = (picture * deviceFromWorld).type() > QTransform::TxScale
                       ? m_turnedPictures.find(contents, picture * deviceFromWorld)
                       : std::nullopt) {
            painter.setTransform(QTransform::fromTranslate(kept->corner.x(), kept->corner.y()) * deviceFromWorld.inverted());
            painter.drawImage(QPointF(0, 0), kept->picture);
        } else {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // A turning picture is drawn as its kept turn is: smoothed, with
            // no antialiased edges. A cat's picture barely touches its edges,
            // and antialiasing them took twice the time, on Qt's threads.
            if ((picture * deviceFromWorld).type() > QTransform::TxScale) {
                painter.setRenderHint(QPainter::Antialiasing, false);
            }
            drawThrough(painter, contents, picture);
        }
        painter.restore();
    }
    for (const CatLayer* sublayer : sublayers) {
        sublayer->paint(painter);
    }
    painter.restore();
}

namespace {

// Differences no painted pixel shows: a spring settling moves a layer by
// ever smaller fractions long after any pixel changed. Compared with what
// was painted last, so a slow drift is drawn once it adds up.
constexpr double placeSlack = 1.0 / 64;
constexpr double turnSlack = 1.0e-6;
// Half a step of an 8-bit alpha.
constexpr double opacitySlack = 1.0 / 512;

bool near(double a, double b, double slack)
{
    return std::abs(a - b) <= slack;
}

bool near(QPointF a, QPointF b)
{
    return near(a.x(), b.x(), placeSlack) && near(a.y(), b.y(), placeSlack);
}

bool alike(const CatLayer::Look& a, const CatLayer::Look& b)
{
    const QTransform& s = a.transform;
    const QTransform& t = b.transform;
    return a.contents == b.contents && a.hidden == b.hidden && near(a.opacity, b.opacity, opacitySlack)
        && near(a.bounds.topLeft(), b.bounds.topLeft()) && near(a.bounds.bottomRight(), b.bounds.bottomRight())
        && near(a.anchorPoint, b.anchorPoint) && near(a.position, b.position) && s.type() == t.type()
        && near(s.m11(), t.m11(), turnSlack) && near(s.m12(), t.m12(), turnSlack)
        && near(s.m21(), t.m21(), turnSlack) && near(s.m22(), t.m22(), turnSlack)
        && near(s.m13(), t.m13(), turnSlack) && near(s.m23(), t.m23(), turnSlack)
        && near(s.m33(), t.m33(), turnSlack) && near(s.dx(), t.dx(), placeSlack) && near(s.dy(), t.dy(), placeSlack);
}

} // namespace

bool CatLayer::looksAlike(const std::vector<CatLayer::Look>& a, const std::vector<CatLayer::Look>& b, std::size_t begin,
    std::size_t end)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = begin; i < std::min(end, a.size()); ++i) {
        if (!alike(a[i], b[i])) {
            return false;
        }
    }
    return true;
}


} // namespace nemi
