#pragma once

#include "platform/PointerMarking.h"

#include <QTimer>

#include <memory>

class QWidget;

namespace nemi {

class Compositor;
class WindowShaper;

// The red ring where computer use acts next: a 44-pixel window above every
// other, on every workspace, that lets every click through to what lies
// under it and hides itself `lingering` seconds after it was last placed.
// Without a compositor it is cut to the ring. The window is made on first
// use and kept. GUI thread.
class PointerMarkController final : public PointerMarking {
public:
    // The ring window's side, in pixels.
    static constexpr int size = 44;

    // The shaper and the compositor outlive this.
    PointerMarkController(WindowShaper& shaper, const Compositor* compositor);
    ~PointerMarkController() override;

    // at: root pixels, which X places windows in, so nothing is flipped.
    void show(GlobalPoint at, double lingering) override;
    void hide() override;

    // The ring's window once made.
    QWidget* window() const { return window_.get(); }

private:
    QWidget& made();

    WindowShaper& shaper_;
    const Compositor* compositor_;
    std::unique_ptr<QWidget> window_;
    QTimer hideTimer_;
};

} // namespace nemi
