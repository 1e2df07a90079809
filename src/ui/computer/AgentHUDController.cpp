#include "ui/computer/AgentHUDController.h"

#include "core/computer/AgentHUDLook.h"
#include "platform/linux/X11EveryWorkspace.h"
#include "platform/Compositor.h"
#include "platform/PointerMoves.h"
#include "platform/WindowShaper.h"
#include "ui/computer/AgentHUDView.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace nemi {

namespace {

Rect rectOf(const QRect& rect)
{
    return {static_cast<double>(rect.x()), static_cast<double>(rect.y()), static_cast<double>(rect.width()),
        static_cast<double>(rect.height())};
}

// A region of a window's own pixels in its device pixels.
QRegion devicePixels(const QRegion& region, const QWidget& window)
{
    const double ratio = window.devicePixelRatioF();
    if (ratio == 1) {
        return region;
    }
    QRegion scaled;
    for (const QRect& part : region) {
        scaled += QRect(QPoint(static_cast<int>(std::floor(part.left() * ratio)),
                            static_cast<int>(std::floor(part.top() * ratio))),
            QPoint(static_cast<int>(std::ceil((part.right() + 1) * ratio)) - 1,
                static_cast<int>(std::ceil((part.bottom() + 1) * ratio)) - 1));
    }
    return scaled;
}

} // namespace

// One screen's window: a borderless tool window above the others, never
// activated, holding the capsule.
struct AgentHUDController::Panel {
    std::unique_ptr<QWidget> window;
    AgentHUDView* view = nullptr;
    bool takesClicks = false;
};

AgentHUDController::AgentHUDController(
    const DesignContext& design, WindowShaper& shaper, const Compositor* compositor, PointerMoves* moves)
    : design_(design)
    , shaper_(shaper)
    , compositor_(compositor)
    , moves_(moves)
{
    model_.onStop = [this] {
        if (onStop) {
            onStop();
        }
    };
    model_.onResume = [this] {
        if (onResume) {
            onResume();
        }
    };
    if (compositor_) {
        // A panel is translucent or cut for good: new ones suit the new desktop.
        connect(compositor_, &Compositor::runningChanged, this, [this] {
            panels_.clear();
            layoutPanels();
        });
    }
}

AgentHUDController::~AgentHUDController() = default;

void AgentHUDController::show(const AgentHUDState& state)
{
    model_.setState(state);
    if (!visible_) {
        visible_ = true;
        // Moves are heard only while the HUD shows: a hidden one has no use for them.
        if (moves_) {
            moves_->setOnMove([this](QPoint pointer, bool synthetic) { updateClickability(pointer, synthetic); });
        }
        watching_ = std::make_unique<QObject>();
        const auto relayout = [this] { layoutPanels(); };
        const auto watch = [this, relayout](QScreen* screen) {
            connect(screen, &QScreen::geometryChanged, watching_.get(), relayout);
            connect(screen, &QScreen::availableGeometryChanged, watching_.get(), relayout);
        };
        for (QScreen* screen : QGuiApplication::screens()) {
            watch(screen);
        }
        connect(qGuiApp, &QGuiApplication::screenAdded, watching_.get(), [watch, relayout](QScreen* screen) {
            watch(screen);
            relayout();
        });
        // Removed screens are gone from the list by the next turn.
        connect(qGuiApp, &QGuiApplication::screenRemoved, watching_.get(), relayout, Qt::QueuedConnection);
    }
    layoutPanels();
}

void AgentHUDController::hide()
{
    if (visible_ && moves_) {
        moves_->setOnMove({});
    }
    visible_ = false;
    watching_.reset();
    for (auto& [screen, panel] : panels_) {
        takeClicks(*panel, false);
        panel->window->hide();
    }
}

QWidget* AgentHUDController::panel(QScreen* screen) const
{
    const auto found = panels_.find(screen);
    return found == panels_.end() ? nullptr : found->second->window.get();
}

AgentHUDView* AgentHUDController::view(QScreen* screen) const
{
    const auto found = panels_.find(screen);
    return found == panels_.end() ? nullptr : found->second->view;
}

void AgentHUDController::layoutPanels()
{
    if (!visible_) {
        return;
    }
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        std::unique_ptr<Panel>& slot = panels_[screen];
        if (!slot) {
            slot = std::make_unique<Panel>();
            slot->window = std::make_unique<QWidget>(nullptr,
                Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                    | Qt::NoDropShadowWindowHint);
            QWidget& window = *slot->window;
            window.setAttribute(Qt::WA_ShowWithoutActivating);
            window.setFocusPolicy(Qt::NoFocus);
            window.setWindowTitle(QStringLiteral("Nemi"));
            if (compositor_ && compositor_->isRunning()) {
                window.setAttribute(Qt::WA_TranslucentBackground);
            }
            slot->view = new AgentHUDView(design_, model_, &window);
            Panel* panel = slot.get();
            connect(slot->view, &AgentHUDView::refitted, &window, [this, panel, screen] {
                if (visible_) {
                    place(*panel, screen);
                }
            });
            // Made now, so that its shapes can be set before it shows.
            window.winId();
            takeClicks(*slot, false);
        }
        place(*slot, screen);
        if (!slot->window->isVisible()) {
            // Window managers drop these while a window is hidden.
            x11::keepOnEveryWorkspace(slot->window->winId());
        }
        slot->window->show();
        slot->window->raise();
    }
    std::erase_if(panels_, [&](const auto& entry) { return !screens.contains(entry.first); });
}

void AgentHUDController::place(Panel& panel, QScreen* screen)
{
    QWidget& window = *panel.window;
    AgentHUDView& view = *panel.view;
    window.resize(view.size());
    const QRectF capsule = view.capsuleRect();
    const Vec2 origin
        = AgentHUDLook::capsuleOrigin(rectOf(screen->geometry()), rectOf(screen->availableGeometry()), capsule.width());
    window.move(static_cast<int>(std::lround(origin.x - capsule.x())),
        static_cast<int>(std::lround(origin.y - capsule.y())));
    if (!compositor_ || !compositor_->isRunning()) {
        QPainterPath path;
        path.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        shaper_.setVisibleRegion(window.winId(), devicePixels(QRegion(path.toFillPolygon().toPolygon()), window));
    }
    takeClicks(panel, panel.takesClicks);
}

void AgentHUDController::takeClicks(Panel& panel, bool takes)
{
    panel.takesClicks = takes;
    const QRect capsule = panel.view->capsuleRect().toAlignedRect();
    // An empty input region lets every click through to the window below.
    shaper_.setInputRegion(panel.window->winId(), devicePixels(takes ? QRegion(capsule) : QRegion(), *panel.window));
}

void AgentHUDController::updateClickability(QPoint pointer, bool synthetic)
{
    if (!visible_) {
        return;
    }
    for (auto& [screen, panel] : panels_) {
        const QRectF capsule = panel->view->capsuleRect().translated(panel->window->pos());
        const bool takes = AgentHUDLook::takesClicks(
            Rect{capsule.x(), capsule.y(), capsule.width(), capsule.height()}, Vec2{double(pointer.x()), double(pointer.y())}, synthetic);
        if (takes != panel->takesClicks) {
            takeClicks(*panel, takes);
        }
    }
}

} // namespace nemi
