#include "ui/chat/ChatBarDrag.h"

#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"
#include "ui/design/SurfacePainter.h"
#include "ui/design/SymbolCatalog.h"

#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace nemi {

namespace {

constexpr double dotSide = 3;
constexpr double dotGap = 3;
constexpr double circleSide = 32;
constexpr double glyphSide = 15;
constexpr double pressedOpacity = 0.85;

} // namespace

ChatBarDragArea::ChatBarDragArea(std::function<void()> starting, bool showsHand, QWidget* parent)
    : QWidget(parent)
    , starting_(std::move(starting))
    , showsHand_(showsHand)
{
    setAttribute(Qt::WA_TranslucentBackground);
    if (showsHand) {
        setCursor(Qt::OpenHandCursor);
    }
}

void ChatBarDragArea::alsoFrom(QWidget& content)
{
    content.installEventFilter(this);
}

bool ChatBarDragArea::pressed(const QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton) {
        return false;
    }
    if (starting_) {
        starting_();
    }
    grab_ = event.globalPosition().toPoint() - window()->pos();
    return true;
}

bool ChatBarDragArea::dragged(const QMouseEvent& event)
{
    if (!grab_) {
        return false;
    }
    if (event.buttons() & Qt::LeftButton) {
        window()->move(event.globalPosition().toPoint() - *grab_);
    }
    return true;
}

bool ChatBarDragArea::released()
{
    return std::exchange(grab_, std::nullopt).has_value();
}

void ChatBarDragArea::mousePressEvent(QMouseEvent* event)
{
    if (!pressed(*event)) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
}

void ChatBarDragArea::mouseMoveEvent(QMouseEvent* event)
{
    dragged(*event);
    event->accept();
}

void ChatBarDragArea::mouseReleaseEvent(QMouseEvent* event)
{
    released();
    event->accept();
}

bool ChatBarDragArea::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return pressed(static_cast<const QMouseEvent&>(*event));
    case QEvent::MouseMove:
        return dragged(static_cast<const QMouseEvent&>(*event));
    case QEvent::MouseButtonRelease:
        return released();
    default:
        return QWidget::eventFilter(watched, event);
    }
}

ChatBarGrip::ChatBarGrip(const DesignContext& design, std::function<void()> starting, QWidget* parent)
    : ChatBarDragArea(std::move(starting), true, parent)
    , design_(design)
{
    design.repaintOnSchemeChange(*this);
    setToolTip(QStringLiteral("Drag to move"));
    setAccessibleName(QString());
    setFixedSize(sizeHint());
}

void ChatBarGrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(NemiPalette::inkSecondary, design_.scheme()));
    const double blockWidth = 2 * dotSide + dotGap;
    const double blockHeight = 3 * dotSide + 2 * dotGap;
    const QPointF origin((width() - blockWidth) / 2, (height() - blockHeight) / 2);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 2; ++column) {
            painter.drawEllipse(QRectF(origin.x() + column * (dotSide + dotGap), origin.y() + row * (dotSide + dotGap),
                dotSide, dotSide));
        }
    }
}

ChatBarQuietButton::ChatBarQuietButton(
    const DesignContext& design, const QString& symbol, const QString& label, QWidget* parent)
    : QAbstractButton(parent)
    , design_(design)
    , symbol_(symbol)
{
    design.repaintOnSchemeChange(*this);
    setAccessibleName(label);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_Hover);
}

QRectF ChatBarQuietButton::circleRect() const
{
    const QPointF centre = QRectF(rect()).center();
    return {centre.x() - circleSide / 2, centre.y() - circleSide / 2, circleSide, circleSide};
}

bool ChatBarQuietButton::hitButton(const QPoint& pos) const
{
    return rect().marginsRemoved(overdrawMargins()).contains(pos);
}

void ChatBarQuietButton::setHovering(bool hovering)
{
    if (hovering != hovering_) {
        hovering_ = hovering;
        update();
    }
}

bool ChatBarQuietButton::event(QEvent* event)
{
    // Over the frame, not the room of the focus ring beside it.
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        setHovering(hitButton(static_cast<QHoverEvent*>(event)->position().toPoint()));
        break;
    case QEvent::HoverLeave:
        setHovering(false);
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

void ChatBarQuietButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = design_.scheme();
    painter.setOpacity(isDown() ? pressedOpacity : 1.0);
    const QRectF circle = circleRect();
    if (hovering_ || isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(toQColor(NemiPalette::bgSunken, scheme));
        painter.drawEllipse(circle);
    }
    const QPointF centre = circle.center();
    SymbolCatalog::paint(painter, symbol_,
        QRectF(centre.x() - glyphSide / 2, centre.y() - glyphSide / 2, glyphSide, glyphSide),
        toQColor(NemiPalette::inkSecondary, scheme));
    if (hasFocus()) {
        QPainterPath ring;
        ring.addEllipse(circle.adjusted(-2, -2, 2, 2));
        paintFocusRing(painter, ring, scheme);
    }
}

} // namespace nemi
