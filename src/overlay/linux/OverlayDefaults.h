#pragma once

#include "overlay/OverlayManager.h"

#include <memory>
#include <optional>

namespace nemi {

class QtTimers;
class SilentAnnouncer;
class X11Compositor;
class X11PictureWindows;
class X11WindowShaper;

// The system's pieces an overlay uses where its environment names none: the
// desktop's screens, pointer and media clock, a precise timer per screen, X11
// pointer motion, shaping, compositor and picture windows, Qt's timers and an
// announcer that says nothing. Each is made only when it is missing, so the
// program, which brings its own, makes none here; tests and tools bring what
// they fake. Main thread only.
class OverlayDefaults {
public:
    OverlayDefaults();
    OverlayDefaults(const OverlayDefaults&) = delete;
    OverlayDefaults& operator=(const OverlayDefaults&) = delete;
    ~OverlayDefaults();

    // The environment with its gaps filled by pieces owned here, which must
    // outlive the overlay that uses them.
    OverlayManager::Environment fill(OverlayManager::Environment env);

private:
    std::unique_ptr<QtTimers> timers_;
    std::unique_ptr<X11WindowShaper> shaper_;
    std::unique_ptr<X11Compositor> compositor_;
    std::unique_ptr<SilentAnnouncer> announcer_;
    std::unique_ptr<X11PictureWindows> pictureWindows_;
};

} // namespace nemi
