#pragma once

#include "core/geometry/Rect.h"
#include "core/geometry/ScreenDesc.h"
#include "core/geometry/Surface.h"
#include "core/geometry/Vec2.h"

#include <vector>

namespace nemi {

// What one frame of the overlay reads, gathered once by the manager's tick
// after the window scan and handed to each part that advances with it, so
// that no part asks the manager back. Between frames (the menu asks for a
// trick, the scan asks whether to slow down) the manager gathers one for
// that moment.
struct OverlayFrame {
    // Media time of the frame, and seconds since the previous one.
    double now = 0;
    double dt = 0;
    // The manager's screens and the window feed's surfaces, which stay as
    // they are until the next frame.
    const std::vector<ScreenDesc>& screens;
    const std::vector<Surface>& surfaces;
    // The pointer's global location, and whether a press on the cat is held.
    Vec2 pointer;
    bool pointerDown = false;
    // 0 hidden ... 1 fully shown: the fade as the presence leaves it this frame.
    double alpha = 0;
    // The person paused the cat, or has the chat bar open.
    bool paused = false;
    bool chatOpen = false;
    // The rectangle the cat occupies as last shown, desktop points (y up).
    Rect catFrame;
    // The app's windows a person works in, which the cat keeps clear of
    // (ownWorkWindowFrames), desktop points.
    std::vector<Rect> workWindows;
};

} // namespace nemi
