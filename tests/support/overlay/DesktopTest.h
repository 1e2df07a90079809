#pragma once

#include "core/geometry/Rect.h"
#include "support/overlay/ClickTarget.h"
#include "support/overlay/CompositingManager.h"
#include "support/overlay/X11Session.h"

#include <QRect>
#include <QtGui/qwindowdefs.h>

#include <functional>
#include <memory>

namespace nemi::test {

// A test of the whole overlay on the private 1920 x 1080 X screen, as a
// person's desktop: a white application window below everything, and a
// compositing manager that comes and goes.
class DesktopTest : public X11Test {
protected:
    // Shows the white window over the whole screen; it counts the presses
    // that reach it.
    ClickTarget& showWhiteDesktop();

    // Starts a compositing manager; false (with the reason reported) when
    // none could be started.
    bool startCompositor();

    // A desktop rectangle (y up) on the X screen (y down), grown by margin.
    static QRect onScreen(const Rect& desktop, int margin);

    // Stops the compositing manager and checks that within half a second the
    // desktop shows everywhere but over `cat`, where the overlay's window is
    // cut to.
    void expectTheDesktopShowsOnceTheCompositorStops(WId overlay, QRect cat);
    // Starts it again and checks that the window is whole, the desktop shows
    // beside the cat and a click beside it passes to the window below. The
    // overlay's window is read as it is then: a compositor that starts gets
    // a new one.
    void expectTheWindowWholeOnceTheCompositorStarts(const std::function<WId()>& overlay, QRect cat);

private:
    std::unique_ptr<ClickTarget> desktop_;
    std::unique_ptr<CompositingManager> compositor_;
};

} // namespace nemi::test
