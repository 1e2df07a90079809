#include "render/CatView.h"

#include "overlay/OverlayView.h"
#include "platform/PictureWindow.h"
#include "render/CatLayerStack.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nemi {

CatView::CatView(const CatLayerStack& stack, QWidget* parent)
    : QWidget(parent)
    , m_stack(stack)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    openPictureWindow();
}

CatView::~CatView() = default;

QPointF CatView::pixelOffset() const
{
    const double ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1;
    const auto snapped = [ratio](double v) { return std::round((v - std::floor(v)) * ratio) / ratio; };
    return {snapped(m_origin.x()), snapped(m_origin.y())};
}

namespace {

// Makes a rectangle of device pixels transparent.
void clear(QImage& picture, const QRect& rect)
{
    const QRect inside = rect.intersected(picture.rect());
    const auto bytes = static_cast<std::size_t>(inside.width()) * 4;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        std::memset(picture.scanLine(y) + static_cast<std::ptrdiff_t>(inside.left()) * 4, 0, bytes);
    }
}

} // namespace

QRect CatView::windowRect(const QRect& rect) const
{
    const double ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1;
    const QWidget* parent = parentWidget();
    const QPoint corner = parent ? parent->mapTo(window(), rect.topLeft()) : rect.topLeft();
    return QRectF((corner.x() + m_offset.x()) * ratio, (corner.y() + m_offset.y()) * ratio, rect.width() * ratio,
        rect.height() * ratio)
        .toAlignedRect();
}

void CatView::openPictureWindow()
{
    auto* host = dynamic_cast<OverlayView*>(parentWidget());
    m_window = host ? host->openPictureWindow() : nullptr;
    m_painted.clear();
    m_shownPainted = QRect();
    // The toolkit neither shows the widget nor repaints around its moves
    // while the cat has a window of its own.
    setAttribute(Qt::WA_DontShowOnScreen, m_window != nullptr);
    if (m_window) {
        m_window->setGeometry(windowRect(geometry()));
        m_window->setVisible(!isHidden());
    }
    m_shownKnown = false;
}

bool CatView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        openPictureWindow();
        break;
    case QEvent::Show:
    case QEvent::Hide:
        if (m_window) {
            m_window->setVisible(!isHidden());
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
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
    // A cat moved within a device pixel looks the same.
    const QPointF offset = pixelOffset();
    const bool shifted = offset != m_offset;
    const bool sized = size != m_size;
    m_offset = offset;
    m_size = size;
    if (m_window && (shifted || sized || geometryNow != geometry())) {
        // The window moves before the widget, whose move may cut the
        // overlay window to the new place at once; it takes the fraction of
        // a point itself, so moving never changes the picture.
        m_window->setGeometry(windowRect(geometryNow));
    }
    if (geometryNow != geometry()) {
        setGeometry(geometryNow);
    }
    if (sized || (shifted && !m_window)) {
        m_shownKnown = false;
    }
    m_shapeStale = m_shapeStale || shifted;
    refresh();
}

void CatView::setAlpha(double alpha)
{
    const double clamped = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1;
    if (clamped != m_alpha) {
        m_alpha = clamped;
        m_shownKnown = false;
        refresh();
    }
}

double CatView::shownAlpha() const
{
    const auto* host = dynamic_cast<const OverlayView*>(parentWidget());
    if (!host || host->isBlended()) {
        return m_alpha;
    }
    return m_alpha >= 0.5 ? 1 : 0;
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
    if (const auto exact = CatLayer::pixelExact(whole, layer.contents.size())) {
        return exact->map(layer.shape);
    }
    if (whole.type() <= QTransform::TxScale) {
        return whole.map(layer.shape);
    }
    return turnedShape(layer, whole);
}

QRegion CatView::turnedShape(const CatLayer& layer, const QTransform& whole) const
{
    // A leaning or swinging body is turned in every frame it walks or is
    // carried, so the turned shapes of the pictures a loop cycles through
    // are kept by picture and turn, on whole pixels as the turned pictures
    // are drawn.
    const PictureTurn turn = PictureTurn::of(whole);
    const TurnKey key{layer.contents.cacheKey(), turn.grained};
    auto found = m_turnedShapes.find(key);
    if (found == m_turnedShapes.end()) {
        if (m_turnedShapes.size() >= turnedShapesKept) {
            m_turnedShapes.erase(std::min_element(m_turnedShapes.begin(), m_turnedShapes.end(),
                [](const auto& a, const auto& b) { return a.second.second < b.second.second; }));
        }
        found = m_turnedShapes.emplace(key, std::pair{turn.map(layer.shape), 0}).first;
    }
    found->second.second = ++m_shapeUses;
    return found->second.first.translated(turn.shift);
}

void CatView::refresh()
{
    m_stack.look(m_next);
    const bool changed = !m_shownKnown || !CatLayer::looksAlike(m_next, m_shown, 0, m_next.size());
    const bool beneath = m_window && iconsChangedBeneath();
    if (!changed && !m_shapeStale && !beneath) {
        return;
    }
    if (changed) {
        m_shapeLookChanged = m_shapeLookChanged || !m_shownKnown
            || !CatLayer::looksAlike(m_next, m_shown, CatLayerStack::outlineLooksBegin, CatLayerStack::outlineLooksEnd);
        std::swap(m_next, m_shown);
        m_shownKnown = true;
    }
    if (changed || beneath) {
        if (m_window) {
            drawPicture();
        } else {
            update();
        }
    }
    m_shapeStale = false;
    refreshShape();
}

void CatView::drawPicture()
{
    QImage& picture = m_window->beginPicture();
    if (picture.isNull()) {
        return;
    }
    const double ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1;
    if (picture.devicePixelRatio() != ratio) {
        picture.setDevicePixelRatio(ratio);
    }
    // The window hides what the overlay view paints beneath it: the batted
    // file icons there are painted into the picture, under the cat.
    const auto* host = dynamic_cast<const OverlayView*>(parentWidget());
    const QRectF area(QPointF(geometry().topLeft()) + m_offset, QSizeF(picture.size()) / ratio);
    const QRectF icons = host ? QRectF(host->spriteBounds().boundingRect()).intersected(area) : QRectF();
    m_iconsBeneath = !icons.isEmpty();
    // Only what this picture held before is cleared: the rest of it is
    // still transparent.
    const QRectF bounds = m_stack.paintedBounds(m_size.height());
    QRect painted = QRectF(bounds.x() * ratio, bounds.y() * ratio, bounds.width() * ratio, bounds.height() * ratio)
                        .toAlignedRect()
                        .adjusted(-1, -1, 1, 1);
    if (m_iconsBeneath) {
        painted |= QRectF((icons.x() - area.x()) * ratio, (icons.y() - area.y()) * ratio, icons.width() * ratio,
                       icons.height() * ratio)
                       .toAlignedRect();
    }
    painted = painted.intersected(picture.rect());
    if (!m_painted.empty() && m_paintedSize != picture.size()) {
        m_painted.clear();
    }
    m_paintedSize = picture.size();
    const auto held = std::find_if(m_painted.begin(), m_painted.end(),
        [&](const auto& entry) { return entry.first == picture.constBits(); });
    QRect stale = held != m_painted.end() ? held->second : picture.rect();
    clear(picture, stale);
    if (held != m_painted.end()) {
        held->second = painted;
    } else {
        m_painted.emplace_back(picture.constBits(), painted);
    }
    QPainter painter(&picture);
    if (m_iconsBeneath) {
        host->paintSprites(painter, area);
    }
    paint(painter, QPointF(0, 0));
    painter.end();
    // What the shown picture painted is cleared or painted over.
    m_window->present(m_shownPainted | painted);
    m_shownPainted = painted;
}

bool CatView::iconsChangedBeneath()
{
    const auto* host = dynamic_cast<const OverlayView*>(parentWidget());
    if (!host || host->spriteChanges() == m_iconChanges) {
        return false;
    }
    m_iconChanges = host->spriteChanges();
    return m_iconsBeneath || host->spriteBounds().intersects(geometry());
}

void CatView::refreshShape()
{
    m_shapeDue = true;
    if (auto* host = dynamic_cast<OverlayView*>(parentWidget())) {
        host->refreshDrawnRegion();
    }
}

QRegion CatView::drawnShape() const
{
    // A cat faded out draws nothing; the shape taken last stays for when it
    // shows again.
    if (!(shownAlpha() > 0)) {
        return {};
    }
    if (m_shapeDue) {
        m_shapeDue = false;
        const QPointF moved = m_offset - m_shapeOffset;
        const QPoint whole(static_cast<int>(std::lround(moved.x())), static_cast<int>(std::lround(moved.y())));
        if (!m_shapeLookChanged && QPointF(whole) == moved) {
            m_shape.translate(whole);
        } else {
            m_shape = opaqueRegion(m_stack.front);
            if (m_stack.fade.opacity > 0) {
                m_shape += opaqueRegion(m_stack.fade);
            }
        }
        m_shapeOffset = m_offset;
        m_shapeLookChanged = false;
    }
    return m_shape;
}

void CatView::paint(QPainter& painter, QPointF offset) const
{
    painter.setOpacity(shownAlpha());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(offset);
    m_stack.paint(painter, m_size.height());
}

void CatView::paintEvent(QPaintEvent*)
{
    if (!(shownAlpha() > 0) || m_window) {
        return;
    }
    QPainter painter(this);
    paint(painter, m_offset);
}

} // namespace nemi
