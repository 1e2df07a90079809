#include "render/CatView.h"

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
    update();
}

void CatView::setAlpha(double alpha)
{
    const double clamped = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1;
    if (clamped != m_alpha) {
        m_alpha = clamped;
        update();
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
