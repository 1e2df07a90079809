#include "overlay/OverlayView.h"

#include "overlay/DrawnShape.h"
#include "overlay/OverlayInteraction.h"
#include "overlay/ScreenMapping.h"
#include "platform/PictureWindow.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

namespace nemi {

namespace {

const QColor placeholderFill(255, 149, 0);
const QColor placeholderBorder(0, 0, 0);
constexpr double placeholderBorderWidth = 2;
const QColor outlineColor = QColor::fromRgbF(0.2f, 0.78f, 0.35f, 0.9f);
constexpr double outlineWidth = 2;

bool isEmpty(const Rect& r)
{
    return !(r.w > 0) || !(r.h > 0);
}

} // namespace

OverlayView::OverlayView(QWidget* parent, Rect frameGlobal)
    : QWidget(parent)
    , frameGlobal_(frameGlobal)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    syncDecorations();
}

void OverlayView::setOnDrawnRegionChanged(std::function<void(const QRegion&)> onChanged)
{
    onDrawnRegionChanged_ = std::move(onChanged);
    if (onDrawnRegionChanged_) {
        onDrawnRegionChanged_(drawnRegion_);
    }
}

std::unique_ptr<PictureWindow> OverlayView::openPictureWindow()
{
    if (!pictureWindows_) {
        return nullptr;
    }
    // The top-level window must exist natively to hold another window.
    window()->winId();
    QWindow* top = window()->windowHandle();
    return top ? pictureWindows_->open(*top) : nullptr;
}

void OverlayView::setCatFrameGlobal(const Rect& frame)
{
    if (frame == catFrameGlobal_) {
        return;
    }
    catFrameGlobal_ = frame;
    if (showsPlaceholder_) {
        syncDecorations();
    }
}

void OverlayView::setShowsPlaceholder(bool shows)
{
    if (shows == showsPlaceholder_) {
        return;
    }
    showsPlaceholder_ = shows;
    syncDecorations();
}

void OverlayView::setDebugSurfaces(std::vector<Surface> surfaces)
{
    if (surfaces == debugSurfaces_) {
        return;
    }
    debugSurfaces_ = std::move(surfaces);
    if (showsDebugSurfaces_) {
        syncDecorations();
    }
}

void OverlayView::setShowsDebugSurfaces(bool shows)
{
    if (shows == showsDebugSurfaces_) {
        return;
    }
    showsDebugSurfaces_ = shows;
    syncDecorations();
}

QRectF OverlayView::toView(const Rect& global) const
{
    return {global.x - frameGlobal_.x, frameGlobal_.maxY() - global.maxY(), global.w, global.h};
}

QPointF OverlayView::toView(Vec2 global) const
{
    return {global.x - frameGlobal_.x, frameGlobal_.maxY() - global.y};
}

QRegion OverlayView::outlineRegion() const
{
    QRegion region;
    const double pad = outlineWidth;
    for (const QLineF& line : outline_) {
        region += QRectF(QPointF(std::min(line.x1(), line.x2()) - pad, line.y1() - pad),
            QPointF(std::max(line.x1(), line.x2()) + pad, line.y1() + pad))
                      .toAlignedRect();
    }
    return region;
}

void OverlayView::syncDecorations()
{
    QRegion damage;

    QRect placeholder;
    if (showsPlaceholder_ && !isEmpty(catFrameGlobal_)) {
        placeholder = toView(catFrameGlobal_).toAlignedRect();
    }
    if (placeholder != placeholderRect_) {
        damage += placeholderRect_;
        damage += placeholder;
        placeholderRect_ = placeholder;
    }

    if (showsDebugSurfaces_) {
        std::vector<QLineF> lines;
        lines.reserve(debugSurfaces_.size());
        for (const Surface& s : debugSurfaces_) {
            lines.emplace_back(toView(Vec2{s.x0, s.y}), toView(Vec2{s.x1, s.y}));
        }
        if (!outlineShown_ || lines != outline_) {
            if (outlineShown_) {
                damage += outlineRegion();
            }
            outline_ = std::move(lines);
            damage += outlineRegion();
            outlineShown_ = true;
        }
    } else if (outlineShown_) {
        damage += outlineRegion();
        outlineShown_ = false;
    }

    if (damage.isEmpty()) {
        return;
    }
    update(damage);
    refreshDrawnRegion();
}

void OverlayView::setIconSprites(std::vector<IconSprite> sprites)
{
    if (sprites.empty() && iconSprites_.empty()) {
        return;
    }
    iconSprites_ = std::move(sprites);
    drawSprites();
}

void OverlayView::setBlended(bool blended)
{
    if (blended == blended_) {
        return;
    }
    blended_ = blended;
    if (!iconSprites_.empty()) {
        drawSprites();
    }
}

void OverlayView::drawSprites()
{
    std::vector<SpritePicture> pictures;
    QRegion bounds;
    QRegion shape;
    for (const IconSprite& sprite : iconSprites_) {
        SpritePicture picture = SpritePicture::of(
            sprite, toView(Vec2{sprite.frame.midX(), sprite.frame.midY()}), devicePixelRatioF(), blended_);
        if (picture.image.isNull()) {
            continue;
        }
        bounds += picture.bounds;
        shape += picture.shape;
        pictures.push_back(std::move(picture));
    }
    update(spriteBounds_ + bounds);
    spritePictures_ = std::move(pictures);
    spriteBounds_ = bounds;
    ++spriteChanges_;
    if (shape != spriteShape_) {
        spriteShape_ = shape;
        refreshDrawnRegion();
    }
}

void OverlayView::paintSprites(QPainter& painter, const QRectF& area) const
{
    for (const SpritePicture& sprite : spritePictures_) {
        if (area.intersects(sprite.bounds)) {
            painter.drawImage(QPointF(sprite.bounds.topLeft()) - area.topLeft(), sprite.image);
        }
    }
}

void OverlayView::holdDrawnRegion(bool hold)
{
    regionHeld_ = hold;
    if (!hold && regionStale_) {
        refreshDrawnRegion();
    }
}

void OverlayView::refreshDrawnRegion()
{
    if (regionHeld_) {
        regionStale_ = true;
        return;
    }
    regionStale_ = false;
    QRegion region(placeholderRect_);
    region += spriteShape_;
    if (outlineShown_) {
        region += outlineRegion();
    }
    // The renderer draws the cat in widgets of its own inside this view.
    for (const QObject* child : children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (!widget || widget->isHidden()) {
            continue;
        }
        if (const auto* shaped = dynamic_cast<const DrawnShape*>(widget)) {
            region += shaped->drawnShape().translated(widget->pos());
        } else {
            region += widget->geometry();
        }
    }
    if (region == drawnRegion_) {
        return;
    }
    drawnRegion_ = region;
    if (onDrawnRegionChanged_) {
        onDrawnRegionChanged_(drawnRegion_);
    }
}

void OverlayView::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    if (event->added() && event->child()->isWidgetType()) {
        event->child()->installEventFilter(this);
        refreshDrawnRegion();
    } else if (event->removed()) {
        event->child()->removeEventFilter(this);
        refreshDrawnRegion();
    }
}

bool OverlayView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        refreshDrawnRegion();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void OverlayView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& rect : event->region()) {
        painter.fillRect(rect, Qt::transparent);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    if (event->region().intersects(spriteBounds_)) {
        paintSprites(painter, QRectF(rect()));
    }
    if (!placeholderRect_.isEmpty() && event->region().intersects(placeholderRect_)) {
        const double inset = placeholderBorderWidth / 2;
        painter.fillRect(placeholderRect_, placeholderFill);
        painter.setPen(QPen(placeholderBorder, placeholderBorderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(placeholderRect_).adjusted(inset, inset, -inset, -inset));
    }
    if (outlineShown_ && !outline_.empty()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(outlineColor, outlineWidth));
        painter.drawLines(outline_.data(), static_cast<int>(outline_.size()));
    }
}

Vec2 OverlayView::desktopPoint(const QMouseEvent& event)
{
    // Where the event happened, not where the pointer is by the time a busy
    // program handles it.
    return ScreenMapping::toDesktop(event.globalPosition(), ScreenMapping::primaryHeight());
}

void OverlayView::mousePressEvent(QMouseEvent* event)
{
    // The window takes presses on the cat's frame only, so the server gives it
    // a press that was on the cat where it was drawn; a busy program may have
    // moved the cat on before it reads the press, which is the cat's all the
    // same. A press that another button's hold brings to the window may lie
    // anywhere, and is not the cat's.
    if (event->button() != Qt::LeftButton || event->buttons() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressed_ = true;
    if (interaction_) {
        interaction_->overlayMouseDown(desktopPoint(*event));
    }
}

void OverlayView::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_) {
        event->ignore();
        return;
    }
    if (interaction_) {
        interaction_->overlayMouseDragged(desktopPoint(*event));
    }
}

void OverlayView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressed_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressed_ = false;
    if (interaction_) {
        interaction_->overlayMouseUp(desktopPoint(*event));
    }
}

} // namespace nemi
