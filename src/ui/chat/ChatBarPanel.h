#pragma once

#include "ui/design/NemiKeyPanel.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace nemi {

class ChatBarSurface;
class DesignContext;
class WindowShaper;

// The chat bar's floating window: the surface with a clear margin around
// it, on every workspace, taking the keyboard when shown. Only what the
// surface draws takes clicks: a click in the margin reaches the window
// below. With a compositor it is translucent; without one, clear pixels
// would show black, so it is also cut to what the surface draws, which
// takes the opaque look and does not fade (it scales only). The cut and the
// picture change together: each new cut waits for the paint of the picture
// it was made for, and a change of the window's size keeps the old picture
// and its cut at the bottom until then. Esc closes it through `onEscape`.
class ChatBarPanel final : public NemiKeyPanel {
    Q_OBJECT

public:
    ChatBarPanel(const DesignContext& design, WindowShaper& shaper, bool compositing);

    // Takes the surface as its content, filling the panel.
    void setSurface(ChatBarSurface* surface);
    ChatBarSurface* surface() const { return surface_; }

    void setCompositing(bool compositing);
    bool isCutToContent() const { return !compositing_; }

    // Onto the screen, above other windows, on every workspace, with the
    // keyboard: for a key press at pressTime (the window server's clock) when
    // one asked for it.
    void present(std::optional<std::uint32_t> pressTime);
    // The bar closes: the window that had the keyboard before it was
    // presented has it again, unless the keyboard has gone elsewhere since
    // (a click on another window). Not every window manager gives it back.
    void giveKeyboardBack();

    std::function<void()> onEscape;
    // The window moved, by the person or by us.
    std::function<void()> onMoved;
    // The window lost the keyboard to another.
    std::function<void()> onDeactivated;

protected:
    bool event(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void reshape();
    void keepCutAtBottom();
    // Around a paint: before it, the cut keeps only what the new picture
    // draws too; after it, the cut is the new one, and what it shows anew is
    // put on the screen at once.
    void cutBeforePaint();
    void cutAfterPaint();
    // Shows the window within `region` from now on (all of it with a
    // compositor).
    void cut(const QRegion& region);

    const DesignContext& design_;
    WindowShaper& shaper_;
    bool compositing_;
    ChatBarSurface* surface_ = nullptr;
    // The window that had the keyboard when the bar took it.
    std::optional<unsigned long> keyboardBefore_;
    // The region the window shows, made for a window of cutSize_; the server
    // keeps the picture at the window's bottom as its size changes.
    QRegion cut_;
    QSize cutSize_;
    // The cut of the picture not yet painted.
    std::optional<QRegion> nextCut_;
};

} // namespace nemi
