#pragma once

#include "core/geometry/Rect.h"

#include <QRegion>
#include <QWidget>

#include <cstdint>
#include <optional>

class QScreen;

namespace nemi {

class DrawnRegions;
class OverlayView;
class WindowShaper;

// The borderless, transparent window that covers one screen for the desktop
// cat: above other windows, on every workspace, out of task bars, never
// focused, and letting every click through until told otherwise.
class OverlayWindow final : public QWidget {
public:
    // shaper: cuts the window to what it draws and to where it takes
    // clicks; published: told where the window draws, in global pixels, for
    // screen captures (none tells nobody). Both outlive the window.
    OverlayWindow(QScreen* screen, WindowShaper& shaper, DrawnRegions* published = nullptr);
    OverlayWindow(const OverlayWindow&) = delete;
    OverlayWindow& operator=(const OverlayWindow&) = delete;
    ~OverlayWindow() override;

    // The view that fills the window.
    OverlayView& overlayView() const { return *overlayView_; }

    // The screen's refresh rate, never below 60.
    int maxRefreshRate() const { return maxRefreshRate_; }

    bool ignoresMouseEvents() const { return ignoresMouseEvents_; }
    // Click-through is the window's input region: empty while ignoring, and
    // the cat's frame while taking clicks, never more: the pointer may leave
    // the cat unseen (another program warps it away), and a click elsewhere
    // must still reach the window below.
    void setIgnoresMouseEvents(bool ignores);
    // The cat's frame in desktop points, for the view and the input region.
    void setCatFrame(const Rect& frame);

    // Shows the window without taking focus from the person's application.
    void orderFront();
    void orderOut();

    // Where the window draws, in its own coordinates. Without a compositor
    // the window is cut to that region, since its transparent pixels would
    // cover the desktop in black; with one, the window stays whole and its
    // pixels blend. The view keeps it up to date.
    void setDrawnRegion(const QRegion& region);

    bool isCompositing() const { return compositing_; }
    // Whether a compositing manager blends the window with the desktop; the
    // window is made whole or cut at once. A new window is cut.
    void setCompositing(bool compositing);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyDrawnRegion();
    void applyInputRegion();
    // The window's top left corner in the server's global pixels.
    QPoint originInPixels() const;

    WindowShaper& shaper_;
    DrawnRegions* published_;
    // The native window's id, kept to be forgotten with it.
    std::int64_t windowID_ = 0;
    OverlayView* overlayView_;
    int maxRefreshRate_ = 60;
    bool ignoresMouseEvents_ = true;
    bool compositing_ = false;
    QRegion drawnRegion_;
    // What the window's bounding shape was last set to; nothing means whole.
    std::optional<QRegion> shape_;
    bool shapeKnown_ = false;
    // Where the window takes clicks now, in its pixels.
    QRegion input_;
};

} // namespace nemi
