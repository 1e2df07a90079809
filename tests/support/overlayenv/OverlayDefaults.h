#pragma once

#include "overlay/OverlayManager.h"

#include <memory>

namespace nemi {
class QtTimers;
class X11Compositor;
class X11PictureWindows;
class X11WindowShaper;
} // namespace nemi

namespace nemi::test {

class RecordingAnnouncer;

// The system's pieces for an overlay where a test's environment names none,
// as the program picks them: the desktop's screens, pointer and media clock,
// a precise timer per screen, X11 pointer motion, shaping, compositor and
// picture windows, Qt's timers, and an announcer that only keeps what it is
// asked to say. Each is made only when it is missing, so a test fakes what it
// drives and hands the overlay the rest whole. Main thread only.
class OverlayDefaults {
public:
    OverlayDefaults();
    OverlayDefaults(const OverlayDefaults&) = delete;
    OverlayDefaults& operator=(const OverlayDefaults&) = delete;
    ~OverlayDefaults();

    // The environment with its gaps filled by pieces owned here, the same
    // ones for every overlay; they must outlive the overlays that use them.
    OverlayManager::Environment fill(OverlayManager::Environment env);

private:
    std::unique_ptr<QtTimers> timers_;
    std::unique_ptr<X11WindowShaper> shaper_;
    std::unique_ptr<X11Compositor> compositor_;
    std::unique_ptr<RecordingAnnouncer> announcer_;
    std::unique_ptr<X11PictureWindows> pictureWindows_;
};

} // namespace nemi::test
