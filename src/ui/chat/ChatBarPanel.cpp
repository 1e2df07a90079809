#include "ui/chat/ChatBarPanel.h"

#include "platform/WindowShaper.h"
#include "platform/linux/X11EveryWorkspace.h"
#include "platform/linux/X11Gravity.h"
#include "platform/linux/X11Input.h"
#include "ui/chat/ChatBarSurface.h"
#include "ui/design/DesignContext.h"
#include "ui/design/GlassEnvironment.h"
#include "ui/design/NemiColors.h"

#include <QBackingStore>
#include <QEvent>
#include <QPainter>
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
    // The compositor came or went just now: the window is cut, or made
    // whole, at once.
    nextCut_.reset();
    cut(surface_ ? surface_->drawnRegion() : QRegion());
    reshape();
    update();
}

void ChatBarPanel::reshape()
{
    const QRegion drawn = surface_ ? surface_->drawnRegion() : QRegion();
    shaper_.setInputRegion(winId(), drawn);
    if (compositing_ || !isVisible()) {
        // No picture of it shows out of place: with a compositor the window
        // stays whole and its clear pixels blend, and a hidden one shows
        // nothing.
        nextCut_.reset();
        cut(drawn);
        return;
    }
    keepCutAtBottom();
    // A cut that grew before its picture came would show black where
    // nothing is painted yet, and one that shrank after it would show the
    // new picture's clear pixels black; a cut and a picture of different
    // moments show a piece of the old picture out of place. The new cut
    // waits for the paint of the picture it was made for.
    if (drawn == cut_) {
        nextCut_.reset();
        return;
    }
    nextCut_ = drawn;
    update();
}

void ChatBarPanel::keepCutAtBottom()
{
    // A window of a new size holds its old picture at its bottom until it
    // paints: the old cut goes with it.
    if (!compositing_ && size() != cutSize_) {
        cut(cut_.translated(0, height() - cutSize_.height()));
    }
}

void ChatBarPanel::cutBeforePaint()
{
    // What the new picture does not draw goes now, showing what is below
    // while the picture is painted.
    if (nextCut_ && (cut_ & *nextCut_) != cut_) {
        cut(cut_ & *nextCut_);
    }
}

void ChatBarPanel::cutAfterPaint()
{
    if (!nextCut_) {
        return;
    }
    const QRegion before = cut_;
    cut(*std::exchange(nextCut_, std::nullopt));
    // The server drops what is painted outside the cut: the part the cut
    // takes in now is put on the screen again before it can show black.
    const QRegion uncovered = cut_ - before;
    if (!uncovered.isEmpty() && backingStore()) {
        backingStore()->flush(uncovered, windowHandle());
    }
}

void ChatBarPanel::cut(const QRegion& region)
{
    cut_ = region;
    cutSize_ = size();
    // With a compositor the window stays whole and its clear pixels blend.
    shaper_.setVisibleRegion(winId(), compositing_ ? std::nullopt : std::optional(region));
}

bool ChatBarPanel::event(QEvent* event)
{
    const bool handled = NemiKeyPanel::event(event);
    // The new picture has been painted and handed to the server.
    if (event->type() == QEvent::UpdateRequest) {
        cutAfterPaint();
    }
    // Nothing shows of a hidden window: it shows again cut as it is drawn.
    if (event->type() == QEvent::Hide && nextCut_) {
        cut(*std::exchange(nextCut_, std::nullopt));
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
    if (isVisible()) {
        keepCutAtBottom();
    }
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
    cutBeforePaint();
    // Behind the smoothed edges of what is drawn, so that they blend into
    // paper rather than into black.
    QPainter painter(this);
    painter.setClipRegion(surface_->drawnRegion());
    painter.fillRect(rect(), toQColor(NemiPalette::bgElevated, design_.scheme()));
}

} // namespace nemi
