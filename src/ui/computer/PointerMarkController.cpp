#include "ui/computer/PointerMarkController.h"

#include "platform/linux/X11EveryWorkspace.h"
#include "platform/Compositor.h"
#include "platform/WindowShaper.h"

#include <QPainter>
#include <QWidget>

#include <cmath>

namespace nemi {

namespace {

// The ring: a 32-pixel circle inside the window, its 3-pixel edge and a
// faint fill in the system's red.
constexpr int inset = 6;
constexpr double border = 3;
const QColor red(0xFF, 0x3B, 0x30);

class Ring final : public QWidget {
public:
    Ring()
        : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                  | Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        setWindowTitle(QStringLiteral("Nemi"));
        setFixedSize(PointerMarkController::size, PointerMarkController::size);
    }

    QRectF circle() const { return QRectF(rect()).adjusted(inset, inset, -inset, -inset); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = red;
        fill.setAlphaF(0.15f);
        painter.setBrush(fill);
        painter.setPen(QPen(red, border));
        const double half = border / 2;
        painter.drawEllipse(circle().adjusted(half, half, -half, -half));
    }
};

} // namespace

PointerMarkController::PointerMarkController(WindowShaper& shaper, const Compositor* compositor)
    : shaper_(shaper)
    , compositor_(compositor)
{
    hideTimer_.setSingleShot(true);
    // A coarse timer may fire a little early; the ring stays its whole time.
    hideTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&hideTimer_, &QTimer::timeout, [this] { hide(); });
    if (compositor_) {
        // The ring is translucent or cut for good: the next showing makes one
        // that suits the new desktop.
        QObject::connect(compositor_, &Compositor::runningChanged, &hideTimer_, [this] {
            hide();
            window_.reset();
        });
    }
}

PointerMarkController::~PointerMarkController() = default;

QWidget& PointerMarkController::made()
{
    if (window_) {
        return *window_;
    }
    auto ring = std::make_unique<Ring>();
    const bool compositing = compositor_ && compositor_->isRunning();
    if (compositing) {
        ring->setAttribute(Qt::WA_TranslucentBackground);
    }
    ring->winId();
    // Clicks go through wherever the ring is.
    shaper_.setInputRegion(ring->winId(), QRegion());
    if (!compositing) {
        const double ratio = ring->devicePixelRatioF();
        const QRectF circle = ring->circle();
        shaper_.setVisibleRegion(ring->winId(),
            QRegion(QRectF(circle.topLeft() * ratio, circle.size() * ratio).toAlignedRect(), QRegion::Ellipse));
    }
    window_ = std::move(ring);
    return *window_;
}

void PointerMarkController::show(GlobalPoint at, double lingering)
{
    QWidget& window = made();
    window.move(static_cast<int>(std::lround(at.x)) - size / 2, static_cast<int>(std::lround(at.y)) - size / 2);
    window.setWindowOpacity(1);
    if (!window.isVisible()) {
        // Window managers drop these while a window is hidden.
        x11::keepOnEveryWorkspace(window.winId());
    }
    window.show();
    window.raise();
    hideTimer_.start(static_cast<int>(std::lround(std::max(lingering, 0.0) * 1000)));
}

void PointerMarkController::hide()
{
    hideTimer_.stop();
    if (window_) {
        window_->hide();
    }
}

} // namespace nemi
