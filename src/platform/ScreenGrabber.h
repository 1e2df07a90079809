#pragma once

#include "core/system/CaptureFailure.h"

#include <QImage>
#include <QRect>
#include <QRegion>

#include <cstdint>
#include <expected>
#include <optional>

namespace nemi {

// The screen's pixels as the display server holds them. Every call waits at
// most `timeout` seconds for the server, so one that holds everything (a
// server grab) gives timedOut instead of hanging; without a display server
// that can be read every call fails with permission.
class ScreenGrabber {
public:
    virtual ~ScreenGrabber() = default;

    // Whether the server answers at all.
    virtual std::optional<CaptureFailure> reachable(double timeout) = 0;
    // The pixels of a rectangle of the screen (global pixels, y down) at its
    // own size, opaque, the pointer drawn in.
    virtual std::expected<QImage, CaptureFailure> grab(const QRect& source, double timeout) = 0;
    // The part of a window that is drawn (its bounding shape) in global
    // pixels; nothing when it cannot be read.
    virtual std::optional<QRegion> shape(std::int64_t window, double timeout) = 0;
};

} // namespace nemi
