#include "ui/chat/ChatBarController.h"

#include "core/chat/ChatBarInput.h"
#include "model/AppModel.h"
#include "model/ports/DesktopCatPort.h"
#include "overlay/PanelFrames.h"
#include "overlay/ScreenMapping.h"
#include "platform/AccessibilitySettings.h"
#include "platform/Announcer.h"
#include "platform/ClickMonitor.h"
#include "platform/Compositor.h"
#include "platform/SettingsStore.h"
#include "ui/chat/ChatBarPanel.h"
#include "ui/chat/ChatBarState.h"
#include "ui/chat/ChatBarSurface.h"
#include "ui/chat/ChatBarView.h"
#include "ui/design/DesignContext.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

constexpr std::chrono::milliseconds fadeOut{250};
constexpr std::chrono::milliseconds reducedFadeOut{150};
constexpr std::chrono::milliseconds afterFade{50};

ChatBarDisplay displayOf(QScreen& screen)
{
    const double flip = ScreenMapping::primaryHeight();
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QString number = QString::number(screens.indexOf(&screen) + 1);
    return {ScreenMapping::identity(screen).value_or(QStringLiteral("display-") + number),
        ScreenMapping::toDesktop(screen.geometry(), flip), ScreenMapping::toDesktop(screen.availableGeometry(), flip)};
}

QRect globalOf(const Rect& frame)
{
    const QPointF topLeft = ScreenMapping::toGlobal({frame.x, frame.y + frame.h}, ScreenMapping::primaryHeight());
    return {static_cast<int>(std::lround(topLeft.x())), static_cast<int>(std::lround(topLeft.y())),
        static_cast<int>(std::lround(frame.w)), static_cast<int>(std::lround(frame.h))};
}

bool sameFrame(const Rect& a, const Rect& b)
{
    return std::abs(a.x - b.x) < 0.5 && std::abs(a.y - b.y) < 0.5 && std::abs(a.w - b.w) < 0.5
        && std::abs(a.h - b.h) < 0.5;
}

} // namespace

ChatBarController::ChatBarController(Parts parts, QObject* parent)
    : QObject(parent)
    , p_(std::move(parts))
    , state_(std::make_unique<ChatBarState>())
    , position_(ChatBarSpots([&settings = p_.settings] { return settings.value(ChatBarSpots::key()); },
          [&settings = p_.settings](const QVariant& spots) { settings.setValue(ChatBarSpots::key(), spots); }))
{
    for (QScreen* screen : QGuiApplication::screens()) {
        watchScreen(screen);
    }
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watchScreen(screen);
        displaysChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ChatBarController::displaysChanged);
    if (p_.clicks) {
        p_.clicks->setOnPress([this](QPoint global) { closeIfClickedOutside(global); });
    }
    if (p_.compositor) {
        connect(p_.compositor, &Compositor::runningChanged, this, [this](bool running) {
            if (panel_) {
                panel_->setCompositing(running);
            }
        });
    }
}

ChatBarController::~ChatBarController()
{
    if (p_.clicks) {
        p_.clicks->setOnPress({});
    }
    for (const Timers::Token token : pending_) {
        p_.design.timers().cancel(token);
    }
    if (dragEndCheck_) {
        p_.design.timers().cancel(*dragEndCheck_);
    }
    // The view's surface lives in the panel.
    view_.reset();
    panel_.reset();
}

void ChatBarController::watchScreen(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, &ChatBarController::displaysChanged);
    connect(screen, &QScreen::availableGeometryChanged, this, &ChatBarController::displaysChanged);
}

ChatBarPanel* ChatBarController::panel() const
{
    return panel_.get();
}

bool ChatBarController::isOpen() const
{
    return nemi::isOpen(phase_);
}

std::chrono::milliseconds ChatBarController::hideDelay() const
{
    return (p_.design.accessibility().reducesMotion() ? reducedFadeOut : fadeOut) + afterFade;
}

void ChatBarController::setPhase(ChatBarPhase phase)
{
    const bool wasOpen = nemi::isOpen(phase_);
    phase_ = phase;
    if (nemi::isOpen(phase) != wasOpen) {
        p_.model.desktopCat().setChatOpen(nemi::isOpen(phase));
    }
}

void ChatBarController::show(std::optional<std::uint32_t> pressTime)
{
    if (isOpen()) {
        state_->requestFocus();
        return;
    }
    const int generation = ++generation_;
    const ChatBarPhase old = phase_;
    setPhase(ChatBarPhase::showing);
    if (!panel_) {
        makePanel();
    }
    if (old == ChatBarPhase::hidden) {
        state_->setExpanded(false);
        place();
    }
    panel_->present(pressTime);
    view_->appeared();
    state_->requestFocus();
    p_.announcer.announce(QStringLiteral("Ask ") + p_.model.activeCatName());
    later(std::chrono::milliseconds(0), [this, generation] {
        if (generation == generation_) {
            state_->setPresented(true);
        }
    });
    later(settleAfterShow, [this, generation] {
        if (generation == generation_ && phase_ == ChatBarPhase::showing) {
            setPhase(ChatBarPhase::visible);
        }
    });
}

void ChatBarController::hide()
{
    if (!isOpen()) {
        return;
    }
    const int generation = ++generation_;
    setPhase(ChatBarPhase::hiding);
    panel_->giveKeyboardBack();
    state_->setPresented(false);
    later(hideDelay(), [this, generation] {
        if (generation == generation_ && phase_ == ChatBarPhase::hiding) {
            panel_->hide();
            setPhase(ChatBarPhase::hidden);
        }
    });
}

void ChatBarController::later(std::chrono::milliseconds delay, std::function<void()> work)
{
    const auto token = std::make_shared<Timers::Token>();
    *token = p_.design.timers().schedule(delay, [this, token, work = std::move(work)] {
        pending_.erase(*token);
        work();
    });
    pending_.insert(*token);
}

void ChatBarController::makePanel()
{
    panel_ = std::make_unique<ChatBarPanel>(p_.design, p_.shaper, p_.compositor && p_.compositor->isRunning());
    panel_->resize(static_cast<int>(ChatBarPosition::panelWidth),
        static_cast<int>(position_.contentHeight() + 2 * ChatBarPosition::margin));
    view_ = std::make_unique<ChatBarView>(
        ChatBarView::Parts{
            .model = p_.model,
            .conversations = p_.conversations,
            .state = *state_,
            .design = p_.design,
            .announcer = p_.announcer,
            .now = p_.now,
            .openApp =
                [this] {
                    hide();
                    p_.openApp();
                },
            .signIn =
                [this] {
                    hide();
                    p_.signIn();
                },
            .close = [this] { hide(); },
        },
        panel_.get());
    ChatBarSurface& surface = view_->surface();
    panel_->setSurface(&surface);
    surface.onDragStart = [this] { dragStarted(); };
    connect(&surface, &ChatBarSurface::contentHeightChanged, this, &ChatBarController::heightChanged);
    heightChanged(surface.contentHeight());
    panel_->onEscape = [this] { hide(); };
    panel_->onMoved = [this] { moved(); };
    panel_->onDeactivated = [this] { lostKeyboard(); };
}

void ChatBarController::setFrame(const Rect& frame)
{
    panel_->setGeometry(globalOf(frame));
}

void ChatBarController::place()
{
    const QPoint pointer = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (!screen) {
        return;
    }
    const Rect frame = position_.open(displayOf(*screen), p_.model.desktopCat().home().feet);
    state_->setMaxCardHeight(position_.maxCardHeight());
    setFrame(frame);
}

void ChatBarController::displaysChanged()
{
    if (!panel_ || phase_ == ChatBarPhase::hidden) {
        return;
    }
    std::vector<ChatBarDisplay> displays;
    for (QScreen* screen : QGuiApplication::screens()) {
        displays.push_back(displayOf(*screen));
    }
    QScreen* primary = QGuiApplication::primaryScreen();
    const std::optional<Rect> frame = position_.displaysChanged(
        displays, primary ? std::optional(displayOf(*primary)) : std::nullopt);
    if (frame) {
        state_->setMaxCardHeight(position_.maxCardHeight());
        setFrame(*frame);
    }
}

void ChatBarController::heightChanged(int height)
{
    if (height <= 0 || std::abs(height - position_.contentHeight()) <= 0.5) {
        return;
    }
    const std::optional<Rect> frame = position_.resize(height);
    if (frame && panel_ && panel_->isVisible()) {
        setFrame(*frame);
    } else if (panel_) {
        // Kept for the next showing, which places it.
        panel_->resize(static_cast<int>(ChatBarPosition::panelWidth),
            static_cast<int>(height + 2 * ChatBarPosition::margin));
    }
}

void ChatBarController::closeIfClickedOutside(QPoint global)
{
    if (!panel_ || !isOpen()) {
        return;
    }
    const bool busy = p_.model.agentBusy();
    const bool hasDraft = ChatBarInput::sendable(state_->draft()).has_value();
    const int margin = static_cast<int>(ChatBarPosition::margin);
    const bool inside = panel_->geometry().adjusted(margin, margin, -margin, -margin).contains(global);
    // Another panel of the app (an approval card, a toast) or an open menu
    // of the bar's own: the press is theirs.
    const Vec2 point = ScreenMapping::toDesktop(QPointF(global), ScreenMapping::primaryHeight());
    const Rect own = ScreenMapping::toDesktop(panel_->geometry(), ScreenMapping::primaryHeight());
    for (const Rect& frame : ownPanelFrames()) {
        if (!sameFrame(frame, own) && frame.contains(point)) {
            return;
        }
    }
    if (const QWidget* popup = QApplication::activePopupWidget(); popup && popup->geometry().contains(global)) {
        return;
    }
    if (!inside && !busy && !hasDraft) {
        hide();
    }
}

void ChatBarController::lostKeyboard()
{
    // Without a way to see presses elsewhere, losing the keyboard is the
    // click outside.
    if (p_.clicks || !isOpen() || QApplication::activePopupWidget()) {
        return;
    }
    if (!p_.model.agentBusy() && !ChatBarInput::sendable(state_->draft())) {
        hide();
    }
}

void ChatBarController::dragStarted()
{
    position_.startDrag();
    endDragOnceReleased();
}

void ChatBarController::moved()
{
    if (!panel_) {
        return;
    }
    const double flip = ScreenMapping::primaryHeight();
    QScreen* screen = panel_->screen();
    if (position_.moved(ScreenMapping::toDesktop(panel_->geometry(), flip),
            screen ? std::optional(displayOf(*screen)) : std::nullopt)) {
        state_->setMaxCardHeight(position_.maxCardHeight());
    }
    if (position_.dragging()) {
        endDragOnceReleased();
    }
}

void ChatBarController::endDragOnceReleased()
{
    if (dragEndCheck_) {
        p_.design.timers().cancel(*dragEndCheck_);
        dragEndCheck_.reset();
    }
    if (p_.leftButtonHeld && p_.leftButtonHeld()) {
        dragEndCheck_ = p_.design.timers().schedule(dragPoll, [this] {
            dragEndCheck_.reset();
            endDragOnceReleased();
        });
        return;
    }
    const std::optional<Rect> frame = position_.dragEnded();
    if (frame && panel_) {
        state_->setMaxCardHeight(position_.maxCardHeight());
        setFrame(*frame);
    }
}

} // namespace nemi
