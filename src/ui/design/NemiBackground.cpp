#include "ui/design/NemiBackground.h"

#include "core/design/NemiBackdrop.h"
#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"

#include <QEvent>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace nemi {

NemiBackground::NemiBackground(const DesignContext& design, bool blobs, QWidget* parent, WallClock clock)
    : QWidget(parent)
    , design_(design)
    , blobs_(blobs)
    , clock_(std::move(clock))
{
    installDesignAccessibility();
    design.repaintOnSchemeChange(*this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    ticks_.setInterval(NemiBackdrop::redrawInterval);
    connect(&ticks_, &QTimer::timeout, this, [this] {
        // Reduced motion may have been switched on since the last redraw.
        sync();
        update();
    });
}

NemiBackground* NemiBackground::behind(const DesignContext& design, QWidget& view, bool blobs)
{
    auto* background = new NemiBackground(design, blobs, &view);
    background->setGeometry(view.rect());
    background->lower();
    view.installEventFilter(background);
    background->show();
    return background;
}

bool NemiBackground::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

bool NemiBackground::shouldDrift() const
{
    const auto& accessibility = design_.accessibility();
    return blobs_ && isVisible() && isActiveWindow() && !accessibility.reducesMotion()
        && !accessibility.reducesTransparency();
}

std::optional<double> NemiBackground::time() const
{
    if (!shouldDrift()) {
        return std::nullopt;
    }
    return NemiBackdrop::secondsSinceReference(clock_().toMSecsSinceEpoch());
}

void NemiBackground::sync()
{
    if (shouldDrift()) {
        if (!ticks_.isActive()) {
            ticks_.start();
        }
    } else if (ticks_.isActive()) {
        ticks_.stop();
    }
}

bool NemiBackground::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // A window passes its activation down to its children.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
        sync();
        // Back at rest at once when the window goes to the back, and at the
        // clock's place when it comes forward.
        update();
    }
    return handled;
}

void NemiBackground::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    sync();
}

void NemiBackground::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    sync();
}

void NemiBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), design_, blobs_, time());
}

void NemiBackground::paint(
    QPainter& painter, const QRectF& rect, const DesignContext& design, bool blobs, std::optional<double> time)
{
    const ColorScheme scheme = design.scheme();
    if (design.accessibility().reducesTransparency()) {
        painter.fillRect(rect, toQColor(NemiPalette::bg, scheme));
        return;
    }
    painter.fillRect(rect, linearGradient(NemiGradient::backgroundSoft, scheme, rect.topLeft(), rect.bottomLeft()));
    if (!blobs) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.topLeft());
    const QRectF canvas(QPointF(), rect.size());
    for (const NemiBackdrop::Blob& blob : NemiBackdrop::blobs(rect.size(), time, scheme)) {
        QRadialGradient gradient(blob.centre, blob.radius);
        for (const NemiColorStop& stop : blob.stops) {
            gradient.setColorAt(stop.offset, toQColor(stop.color));
        }
        // Past its radius a blob is clear: only its square is filled.
        const QRectF square(blob.centre - QPointF(blob.radius, blob.radius), QSizeF(2 * blob.radius, 2 * blob.radius));
        painter.fillRect(canvas & square.toAlignedRect(), gradient);
    }
    painter.restore();
}

} // namespace nemi
