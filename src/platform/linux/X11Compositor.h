#pragma once

#include "platform/Compositor.h"

#include <QSocketNotifier>

#include <memory>

typedef struct _XDisplay Display;

namespace nemi {

// The X server's compositing manager, as the owner of the _NET_WM_CM_S<n>
// selection of the screen Qt draws on. Changes of owner arrive as XFixes
// selection events on a connection of its own, so a compositor that starts
// or exits is noticed at once, not at the next drawing.
class X11Compositor final : public Compositor {
public:
    // Nothing when the program does not run on X11 or the server lacks XFixes.
    static std::unique_ptr<X11Compositor> open();

    X11Compositor(const X11Compositor&) = delete;
    X11Compositor& operator=(const X11Compositor&) = delete;
    ~X11Compositor() override;

    bool isRunning() const override { return running_; }

private:
    X11Compositor(Display* display, int eventBase, bool running);
    void drain();

    Display* display_;
    int eventBase_;
    bool running_;
    QSocketNotifier notifier_;
};

} // namespace nemi
