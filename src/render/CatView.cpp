#include "render/CatView.h"

#include "overlay/OverlayView.h"
#include "render/CatLayerStack.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace nemi {

CatView::CatView(const CatLayerStack& stack, QWidget* parent)
    : QWidget(parent)
    , m_stack(stack)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

QPointF CatView::pixelOffset() const
{
    const double ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1;
    const auto snapped = [ratio](double v) { return std::round((v - std::floor(v)) * ratio) / ratio; };
    return {snapped(m_origin.x()), snapped(m_origin.y())};
}

void CatView::setPlacement(QPointF origin, QSizeF size)
{
    m_origin = origin;
    const double left = std::floor(origin.x());
    const double top = std::floor(origin.y());
    // One more point on each axis holds the fraction the widget cannot.
    const double w = std::isfinite(size.width()) ? std::clamp(std::ceil(size.width()) + 1, 1.0, 1.0e5) : 1;
    const double h = std::isfinite(size.height()) ? std::clamp(std::ceil(size.height()) + 1, 1.0, 1.0e5) : 1;
    if (!std::isfinite(left) || !std::isfinite(top) || std::abs(left) > 1.0e7 || std::abs(top) > 1.0e7) {
        return;
    }
    const QRect geometryNow(static_cast<int>(left), static_cast<int>(top), static_cast<int>(w), static_cast<int>(h));
    if (geometryNow != geometry()) {
        setGeometry(geometryNow);
    }
    // A cat moved within a device pixel looks the same.
    const QPointF offset = pixelOffset();
    if (offset != m_offset || size != m_size) {
        m_offset = offset;
        m_size = size;
        m_shownKnown = false;
    }
    refresh();
}

void CatView::setAlpha(double alpha)
{
    const double clamped = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1;
    if (clamped != m_alpha) {
        m_alpha = clamped;
        update();
    }
}

QRegion CatView::opaqueRegion(const CatLayer& layer) const
{
    if (layer.hidden || layer.opacity <= 0 || !layer.hasContents()) {
        return {};
    }
    // Picture pixels to the widget: through the front or fade layer, the
    // content and the body, then the view's flip to y down; on the same
    // whole pixels the painting puts them.
    const QTransform toView = QTransform(1, 0, 0, -1, m_offset.x(), m_offset.y() + m_size.height());
    const QTransform whole =
        layer.fromPicture() * layer.toParent() * m_stack.content.toParent() * m_stack.body.toParent() * toView;
    const auto exact = CatLayer::pixelExact(whole, layer.contents.size());
    return (exact ? *exact : whole).map(layer.shape);
}

void CatView::refresh()
{
    m_stack.look(m_next);
    if (m_shownKnown && m_next == m_shown) {
        return;
    }
    std::swap(m_next, m_shown);
    m_shownKnown = true;
    update();
    refreshShape();
}

void CatView::refreshShape()
{
    QRegion shape = opaqueRegion(m_stack.front);
    if (m_stack.fade.opacity > 0) {
        shape += opaqueRegion(m_stack.fade);
    }
    if (shape == m_shape) {
        return;
    }
    m_shape = shape;
    if (auto* host = dynamic_cast<OverlayView*>(parentWidget())) {
        host->refreshDrawnRegion();
    }
}

void CatView::paintEvent(QPaintEvent*)
{
    if (m_alpha <= 0) {
        return;
    }
    QPainter painter(this);
    painter.setOpacity(m_alpha);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(m_offset);
    m_stack.paint(painter, m_size.height());
}

} // namespace nemi
