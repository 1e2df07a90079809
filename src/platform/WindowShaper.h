#pragma once

#include <QRegion>
#include <QtGui/qwindowdefs.h>

#include <optional>

namespace nemi {

// Cuts one of the program's top-level windows, named by its native id, to a
// region: where it shows, and where the pointer can reach it. For windows
// that cover more of the screen than they draw, such as the overlay and the
// floating panels.
class WindowShaper {
public:
    virtual ~WindowShaper() = default;

    // Whether the pointer can reach the window at all; without input every
    // click falls through to the windows below.
    virtual void setTakesInput(WId window, bool takesInput) = 0;
    // Where the pointer reaches the window, in its own device pixels: clicks
    // beside the region fall through to the windows below. No region takes
    // them everywhere.
    virtual void setInputRegion(WId window, const std::optional<QRegion>& region) = 0;

    // Shows only a region of the window, in its own device pixels (an empty
    // region shows nothing); no region shows the whole window.
    virtual void setVisibleRegion(WId window, const std::optional<QRegion>& region) = 0;

    // Shows the region last given, moved by whole device pixels: `moved` is
    // that region after the move. A window that walks its picture across
    // the screen is cut this way at a fraction of the cost.
    virtual void moveVisibleRegion(WId window, QPoint by, const QRegion& moved) = 0;

    // Returns once the window server has applied every change sent so far,
    // for input that another connection is about to send.
    virtual void sync() = 0;
};

} // namespace nemi
