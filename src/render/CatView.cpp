#include "render/CatView.h"

#include "overlay/OverlayView.h"
#include "render/CatLayerStack.h"

#include <QBitmap>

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

void CatView::setPlacement(QPointF origin, QSizeF size)
{
    m_origin = origin;
    m_size = size;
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
    // A new fraction of a point moves the picture inside the widget.
    m_shown.clear();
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
    // content and the body, then the view's flip to y down.
    const QTransform toView = QTransform(1, 0, 0, -1, m_origin.x() - std::floor(m_origin.x()),
                                         m_origin.y() - std::floor(m_origin.y()) + m_size.height());
    const QTransform whole =
        layer.fromPicture() * layer.toParent() * m_stack.content.toParent() * m_stack.body.toParent() * toView;
    if (whole.type() <= QTransform::TxScale) {
        return whole.map(mask(layer.contents));
    }
    return turnedMask(layer.contents, whole);
}

const QRegion& CatView::mask(const QImage& picture) const
{
    if (picture.cacheKey() != m_maskKey) {
        m_maskKey = picture.cacheKey();
        m_mask = QRegion(QBitmap::fromImage(picture.createAlphaMask(Qt::ThresholdAlphaDither)));
    }
    return m_mask;
}

QRegion CatView::turnedMask(const QImage& picture, const QTransform& whole) const
{
    // A region goes through a turn as a painter path, which costs far more
    // than the picture's own mask, and a leaning or swinging body is turned
    // in every frame it walks or is carried. So the turned masks of the
    // pictures a loop cycles through are kept, with the turn taken to a
    // 1/1024 grain and the shift added afterwards in whole points: off by at
    // most half a point, as an unturned shape is after rounding.
    constexpr double grain = 1024;
    const auto grained = [](double v) { return std::isfinite(v) ? std::llround(std::clamp(v, -1.0e6, 1.0e6) * grain) : 0; };
    const TurnKey key{picture.cacheKey(), grained(whole.m11()), grained(whole.m12()), grained(whole.m21()),
                      grained(whole.m22())};
    auto found = m_turnedMasks.find(key);
    if (found == m_turnedMasks.end()) {
        if (m_turnedMasks.size() >= turnedMasksKept) {
            m_turnedMasks.clear();
        }
        const QTransform turn(static_cast<double>(key[1]) / grain, static_cast<double>(key[2]) / grain,
                              static_cast<double>(key[3]) / grain, static_cast<double>(key[4]) / grain, 0, 0);
        found = m_turnedMasks.emplace(key, turn.map(mask(picture))).first;
    }
    const double dx = std::isfinite(whole.dx()) ? std::clamp(whole.dx(), -1.0e7, 1.0e7) : 0;
    const double dy = std::isfinite(whole.dy()) ? std::clamp(whole.dy(), -1.0e7, 1.0e7) : 0;
    return found->second.translated(static_cast<int>(std::lround(dx)), static_cast<int>(std::lround(dy)));
}

void CatView::refresh()
{
    std::vector<CatLayer::Look> look = m_stack.look();
    if (look == m_shown) {
        return;
    }
    m_shown = std::move(look);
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
    painter.translate(m_origin.x() - std::floor(m_origin.x()), m_origin.y() - std::floor(m_origin.y()));
    m_stack.paint(painter, m_size.height());
}

} // namespace nemi
