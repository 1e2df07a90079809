#include "ui/approval/ApprovalPanel.h"

#include "core/agent/ApprovalMotion.h"
#include "core/agent/ApprovalPlacement.h"
#include "core/design/NemiCardStyle.h"
#include "core/geometry/Coordinates.h"
#include "overlay/PanelFrames.h"
#include "platform/AccessibilitySettings.h"
#include "platform/Compositor.h"
#include "platform/WindowShaper.h"
#include "platform/linux/X11ConfigureWatch.h"
#include "platform/linux/X11CoverWatch.h"
#include "platform/linux/X11EveryWorkspace.h"
#include "ui/approval/ApprovalCardView.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiToastPresenter.h"
#include "ui/design/ShapePaths.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace nemi {

namespace {

// Between Qt's global pixels (y down from the primary screen's top) and
// desktop points (y up from its bottom): the same flip both ways.
QRect flipped(const Rect& rect, double primaryHeight)
{
    const Rect other = Coordinates::appKitRect(rect.x, rect.y, rect.w, rect.h, primaryHeight);
    return QRect(static_cast<int>(std::lround(other.x)), static_cast<int>(std::lround(other.y)),
        static_cast<int>(std::lround(other.w)), static_cast<int>(std::lround(other.h)));
}

Rect desktopRect(const QRect& rect, double primaryHeight)
{
    return Coordinates::appKitRect(rect.x(), rect.y(), rect.width(), rect.height(), primaryHeight);
}

} // namespace

ApprovalPanel::ApprovalPanel(const DesignContext& design, WindowShaper& shaper, bool compositing,
    std::unique_ptr<ApprovalPaper> paper, std::function<void()> onCancel)
    : design_(design)
    , shaper_(shaper)
    , paper_(paper.release())
    , onCancel_(std::move(onCancel))
    , cut_(!compositing)
    , motion_(design.timers())
{
    setWindowFlag(Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    markWorkWindow(*this);
    setWindowTitle(QStringLiteral("Nemi"));
    setAccessibleName(QStringLiteral("Nemi is asking for your OK"));
    paper_->setParent(this);
    paper_->move(0, 0);
    resize(paper_->width(), paper_->fittingHeight());
    paper_->resize(size());
    connect(paper_, &ApprovalPaper::fittingHeightChanged, this, [this](int height) { fit(height); });
    if (compositing) {
        setAttribute(Qt::WA_TranslucentBackground);
    } else {
        // The paper's own colour behind its smoothed edge, so that the edge
        // blends into the paper rather than into black.
        QPalette fill = palette();
        fill.setColor(QPalette::Window, toQColor(NemiPalette::bgElevated, design.scheme()));
        setPalette(fill);
        setAutoFillBackground(true);
    }
    // Made now, so that its window exists for the shape.
    winId();
    cut();
    // Approve moves within the card when one of the widgets it stands in
    // does; with the panel, when place() moves it.
    for (QWidget* around = &paper_->approveButton(); around && around != this; around = around->parentWidget()) {
        around->installEventFilter(this);
    }
    // Its window moved, resized or restacked by anyone else.
    configureWatch_ = std::make_unique<X11ConfigureWatch>(winId(), [this] { approveMoved(); });
    // Another program's window that lay over Approve went: what was under
    // the pointer a moment ago was not the card.
    coverWatch_ = X11CoverWatch::open(winId(), [this] { approveMoved(); });
    if (coverWatch_) {
        coverWatch_->setArea(approveArea());
    }
}

ApprovalPanel::~ApprovalPanel()
{
    if (hold_) {
        design_.timers().cancel(*hold_);
    }
}

ApprovalCardView& ApprovalPanel::card() const
{
    return *qobject_cast<ApprovalCardView*>(paper_);
}

void ApprovalPanel::present(QPoint pointer)
{
    present(NemiToastPresenter::screenUnder(pointer));
}

void ApprovalPanel::present(QScreen* screen)
{
    if (!screen) {
        return;
    }
    const double primaryHeight = QGuiApplication::primaryScreen()->geometry().height();
    const bool reduced = design_.accessibility().reducesMotion();
    const ApprovalPlacement::Frames frames = ApprovalPlacement::frames(
        desktopRect(screen->availableGeometry(), primaryHeight), width(), height(), reduced);
    target_ = flipped(frames.target, primaryHeight);
    start_ = flipped(frames.start, primaryHeight).topLeft();
    setWindowOpacity(0);
    move(start_);
    // A card asks whichever workspace the user is on.
    x11::keepOnEveryWorkspace(winId());
    show();
    raise();
    changedItself();
    motion_.start(ApprovalMotion::entrance(reduced), [this](double progress) {
        setWindowOpacity(std::clamp(progress, 0.0, 1.0));
        const QPoint end = target_.topLeft();
        place(start_ + QPoint(0, static_cast<int>(std::lround((end.y() - start_.y()) * progress))));
    });
}

void ApprovalPanel::place(QPoint at)
{
    if (at != pos()) {
        move(at);
        changedItself();
    }
}

void ApprovalPanel::approveMoved()
{
    approveHold_.restart(design_.timers().now());
}

void ApprovalPanel::changedItself()
{
    approveMoved();
    configureWatch_->madeOwnChange();
}

void ApprovalPanel::takeKeyboard()
{
    raise();
    activateWindow();
    configureWatch_->madeOwnChange();
}

QRect ApprovalPanel::approveArea() const
{
    const NemiPillButton& approve = paper_->approveButton();
    const QRectF at(approve.mapTo(this, QPoint(0, 0)), approve.size());
    const double scale = devicePixelRatioF();
    return QRectF(at.topLeft() * scale, at.size() * scale).toAlignedRect();
}

bool ApprovalPanel::holdsApproval() const
{
    // Read first: a cover that went just before the answer restarts the hold.
    bool covered = false;
    if (coverWatch_) {
        coverWatch_->setArea(approveArea());
        covered = coverWatch_->covered();
    }
    return covered || approveHold_.holds(design_.timers().now());
}

bool ApprovalPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        const NemiPillButton& approve = paper_->approveButton();
        const QRect at(approve.mapTo(this, QPoint(0, 0)), approve.size());
        if (at != approveAt_) {
            approveAt_ = at;
            approveMoved();
            if (coverWatch_) {
                coverWatch_->setArea(approveArea());
            }
        }
    }
    return NemiKeyPanel::eventFilter(watched, event);
}

void ApprovalPanel::fit(int height)
{
    // The top edge stays where it is; the card grows or shrinks below it.
    // Approve moves only when the card above it grows (the filter below
    // hears of that), not when the card grows beneath it (a hint line).
    if (height != this->height()) {
        resize(width(), height);
        configureWatch_->madeOwnChange();
    }
    cut();
}

void ApprovalPanel::cut()
{
    if (!cut_) {
        return;
    }
    const QPainterPath paper = pillPath(cardShape(NemiCardKind::hero), paper_->paperRect());
    shaper_.setVisibleRegion(winId(), QRegion(paper.toFillPolygon().toPolygon()).translated(paper_->pos()));
}

void ApprovalPanel::fadeOut()
{
    // Typing goes on where it was before the card was clicked (the chat bar).
    handBackKeyboard();
    const bool reduced = design_.accessibility().reducesMotion();
    if (hold_) {
        design_.timers().cancel(*hold_);
    }
    motion_.stop();
    // The hold lets the card show its outcome before it goes.
    hold_ = design_.timers().schedule(ApprovalMotion::hold(reduced), [this, reduced] {
        hold_.reset();
        const double from = windowOpacity();
        motion_.start(
            ApprovalMotion::exit(reduced), [this, from](double progress) { setWindowOpacity(from * (1 - progress)); },
            [this] {
                hide();
                deleteLater();
            });
    });
}

void ApprovalPanel::closeNow()
{
    handBackKeyboard();
    if (hold_) {
        design_.timers().cancel(*hold_);
        hold_.reset();
    }
    motion_.stop();
    hide();
    deleteLater();
}

void ApprovalPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && onCancel_) {
        onCancel_();
        return;
    }
    NemiKeyPanel::keyPressEvent(event);
}

void ApprovalPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        grab_ = event->globalPosition().toPoint() - pos();
    }
}

void ApprovalPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (grab_ && (event->buttons() & Qt::LeftButton)) {
        place(event->globalPosition().toPoint() - *grab_);
    }
}

ApprovalPanelWindow::ApprovalPanelWindow(ApprovalPanel* panel)
    : panel_(panel)
{
}

ApprovalPanelWindow::~ApprovalPanelWindow()
{
    if (panel_ && !fading_) {
        delete panel_.data();
    }
}

bool ApprovalPanelWindow::isKey() const
{
    return panel_ && QGuiApplication::focusWindow() && QGuiApplication::focusWindow() == panel_->windowHandle();
}

bool ApprovalPanelWindow::holdsApproval() const
{
    return !panel_ || panel_->holdsApproval();
}

void ApprovalPanelWindow::makeKey()
{
    if (panel_) {
        panel_->takeKeyboard();
    }
}

void ApprovalPanelWindow::close()
{
    if (panel_) {
        fading_ = true;
        panel_->fadeOut();
    }
}

void ApprovalPanelWindow::closeImmediately()
{
    if (panel_) {
        fading_ = true;
        panel_->closeNow();
    }
}

std::function<std::unique_ptr<ApprovalWindow>(std::unique_ptr<ApprovalCardView>, std::function<void()>)>
ApprovalPanelWindow::maker(const DesignContext& design, WindowShaper& shaper, const Compositor* compositor)
{
    return [&design, &shaper, compositor](std::unique_ptr<ApprovalCardView> card, std::function<void()> onCancel) {
        auto* panel = new ApprovalPanel(
            design, shaper, compositor && compositor->isRunning(), std::move(card), std::move(onCancel));
        panel->present(QCursor::pos());
        return std::make_unique<ApprovalPanelWindow>(panel);
    };
}

} // namespace nemi
