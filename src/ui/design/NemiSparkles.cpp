#include "ui/design/NemiSparkles.h"

#include "core/design/NemiShapes.h"
#include "core/design/NemiSparkles.h"
#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"
#include "ui/design/ShapePaths.h"

#include <QEvent>
#include <QPainter>

#include <chrono>
#include <memory>

namespace nemi {

namespace {

constexpr NemiStar sparkStar{0.28};

} // namespace

NemiSparkles::NemiSparkles(const DesignContext& design, QWidget* parent)
    : QWidget(parent)
    , design_(design)
{
    installDesignAccessibility();
    design.repaintOnSchemeChange(*this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    // Every display frame while a burst runs.
    frames_.setInterval(16);
    connect(&frames_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

NemiSparkles::~NemiSparkles()
{
    for (const Timers::Token token : cleanups_) {
        design_.timers().cancel(token);
    }
}

NemiSparkles* NemiSparkles::over(const DesignContext& design, QWidget& view)
{
    auto* sparkles = new NemiSparkles(design, &view);
    sparkles->setGeometry(view.rect());
    view.installEventFilter(sparkles);
    sparkles->raise();
    sparkles->show();
    return sparkles;
}

bool NemiSparkles::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void NemiSparkles::setTrigger(int trigger)
{
    if (trigger == trigger_) {
        return;
    }
    trigger_ = trigger;
    if (design_.accessibility().reducesMotion()) {
        return;
    }
    start_ = design_.clockSeconds();
    frames_.start();
    // Each change has its own clean-up; one that finds a later restart
    // running leaves it alone.
    const auto token = std::make_shared<Timers::Token>();
    *token = design_.timers().schedule(
        std::chrono::milliseconds(static_cast<int>(NemiSparkleBurst::cleanupSeconds * 1000)), [this, token] {
            std::erase(cleanups_, *token);
            cleanUp();
        });
    cleanups_.push_back(*token);
    update();
}

void NemiSparkles::cleanUp()
{
    if (start_ && design_.clockSeconds() - *start_ >= NemiSparkleBurst::minimumRunSeconds) {
        start_.reset();
        frames_.stop();
        update();
    }
}

void NemiSparkles::paintEvent(QPaintEvent*)
{
    if (!start_ || design_.accessibility().reducesMotion()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const ColorScheme scheme = design_.scheme();
    for (const auto& star : NemiSparkleBurst::frame(design_.clockSeconds() - *start_)) {
        const QPointF at = centre + star.offset;
        const QRectF box(at.x() - star.side / 2, at.y() - star.side / 2, star.side, star.side);
        painter.fillPath(starPath(sparkStar, box), toQColor(star.color, scheme, star.opacity));
    }
}

} // namespace nemi
