#include "ui/chat/ChatBarPanel.h"

#include "platform/WindowShaper.h"
#include "platform/linux/X11EveryWorkspace.h"
#include "platform/linux/X11Gravity.h"
#include "platform/linux/X11Input.h"
#include "ui/chat/ChatBarSurface.h"
#include "ui/design/DesignContext.h"
#include "ui/design/GlassEnvironment.h"
#include "ui/design/NemiColors.h"

#include <QPainter>
#include <QEvent>
#include <QShortcut>

#include <utility>

namespace nemi {

ChatBarPanel::ChatBarPanel(const DesignContext& design, WindowShaper& shaper, bool compositing)
    : design_(design)
    , shaper_(shaper)
    , compositing_(compositing)
{
    setWindowFlag(Qt::NoDropShadowWindowHint);
    // A press on the grip or the card, which drags the bar, leaves the
    // keyboard with the field rather than giving it to the panel.
    setFocusPolicy(Qt::NoFocus);
    // Clear wherever nothing is drawn; without a compositor the window is
    // cut to what is drawn instead.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(QStringLiteral("Nemi"));
    setAccessibleName(QStringLiteral("Chat with Nemi"));
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (onEscape) {
            onEscape();
        }
    });
    // Made now, so that its window exists for the shapes.
    winId();
    // It grows and shrinks at its top.
    x11::keepPictureAtBottom(winId());
    setCompositing(compositing);
}

void ChatBarPanel::setSurface(ChatBarSurface* surface)
{
    surface_ = surface;
    surface_->setParent(this);
    surface_->setGeometry(rect());
    surface_->setCompositing(compositing_);
    connect(surface_, &ChatBarSurface::shapeChanged, this, &ChatBarPanel::reshape);
    reshape();
}

void ChatBarPanel::setCompositing(bool compositing)
{
    compositing_ = compositing;
    setGlassModeOverride(*this, compositing ? std::nullopt : std::optional(NemiGlassMode::opaque));
    if (surface_) {
        surface_->setCompositing(compositing);
    }
    reshape();
    update();
}

void ChatBarPanel::reshape()
{
    const QRegion drawn = surface_ ? surface_->drawnRegion() : QRegion();
    shaper_.setInputRegion(winId(), drawn);
    // A window of a new size holds its old picture, kept at its bottom, until
    // it paints: the new cut would show that picture out of place and black
    // where nothing is yet. The old cut, moved with the picture, shows it
    // where it stood until the new one is painted.
    if (!compositing_ && isVisible() && size() != cutSize_) {
        cutWaitsForPicture_ = true;
        shaper_.setVisibleRegion(winId(), cut_.translated(0, height() - cutSize_.height()));
        update();
        return;
    }
    cut(drawn);
}

void ChatBarPanel::cut(const QRegion& region)
{
    cutWaitsForPicture_ = false;
    cut_ = region;
    cutSize_ = size();
    // With a compositor the window stays whole and its clear pixels blend.
    shaper_.setVisibleRegion(winId(), compositing_ ? std::nullopt : std::optional(region));
}

bool ChatBarPanel::event(QEvent* event)
{
    const bool handled = NemiKeyPanel::event(event);
    // The new picture has been painted and handed to the server.
    if (event->type() == QEvent::UpdateRequest && cutWaitsForPicture_) {
        cut(surface_ ? surface_->drawnRegion() : QRegion());
    }
    return handled;
}

void ChatBarPanel::present(std::optional<std::uint32_t> pressTime)
{
    // A window manager forgets these while the window is hidden.
    x11::keepOnEveryWorkspace(winId());
    if (const std::optional<unsigned long> focus = x11::keyboardFocus(); focus && *focus != winId()) {
        keyboardBefore_ = focus;
    }
    show();
    raise();
    if (pressTime) {
        x11::activateForPress(winId(), *pressTime);
    } else {
        activateWindow();
    }
}

void ChatBarPanel::giveKeyboardBack()
{
    const std::optional<unsigned long> before = std::exchange(keyboardBefore_, std::nullopt);
    if (before && x11::keyboardFocus() == winId()) {
        x11::giveKeyboardBack(*before);
    }
}

void ChatBarPanel::moveEvent(QMoveEvent* event)
{
    NemiKeyPanel::moveEvent(event);
    if (onMoved) {
        onMoved();
    }
}

void ChatBarPanel::resizeEvent(QResizeEvent* event)
{
    NemiKeyPanel::resizeEvent(event);
    if (surface_) {
        surface_->setGeometry(rect());
    }
}

void ChatBarPanel::changeEvent(QEvent* event)
{
    NemiKeyPanel::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && onDeactivated) {
        onDeactivated();
    }
}

void ChatBarPanel::paintEvent(QPaintEvent*)
{
    if (compositing_ || !surface_) {
        return;
    }
    // Behind the smoothed edges of what is drawn, so that they blend into
    // paper rather than into black.
    QPainter painter(this);
    painter.setClipRegion(surface_->drawnRegion());
    painter.fillRect(rect(), toQColor(NemiPalette::bgElevated, design_.scheme()));
}

} // namespace nemi
