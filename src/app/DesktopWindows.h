#pragma once

#include "platform/linux/AlertAnnouncer.h"
#include "platform/linux/X11Compositor.h"
#include "platform/linux/X11PictureWindows.h"
#include "platform/linux/X11TopStacking.h"
#include "platform/linux/X11WindowShaper.h"
#include "system/DrawnRegions.h"

#include <memory>

namespace nemi {

// What the program's windows over the desktop share (the cat's, the chat
// bar's, the approval cards', computer use's): the compositor's state and
// the shaping (none off X11), the picture windows, the raising of the
// unmanaged windows over one the window manager raises, the announcer
// their captions and cards are said through, and where the overlay's
// windows draw, which computer use's captures read. Made before every such
// window, which it outlives; GUI thread.
class DesktopWindows {
public:
    DesktopWindows();
    DesktopWindows(const DesktopWindows&) = delete;
    DesktopWindows& operator=(const DesktopWindows&) = delete;
    ~DesktopWindows();

    // None off X11.
    const X11Compositor* compositor() const { return compositor_.get(); }
    X11WindowShaper& shaper() { return shaper_; }
    X11PictureWindows& pictureWindows() { return pictureWindows_; }
    AlertAnnouncer& announcer() { return announcer_; }
    const std::shared_ptr<DrawnRegions>& drawnRegions() const { return drawnRegions_; }

private:
    AlertAnnouncer announcer_;
    const std::shared_ptr<DrawnRegions> drawnRegions_ = std::make_shared<DrawnRegions>();
    // None off X11.
    const std::unique_ptr<X11TopStacking> stacking_ = X11TopStacking::open();
    const std::unique_ptr<X11Compositor> compositor_ = X11Compositor::open();
    X11WindowShaper shaper_;
    X11PictureWindows pictureWindows_;
};

} // namespace nemi
