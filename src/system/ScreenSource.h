#pragma once

#include "core/system/CaptureFailure.h"
#include "core/system/GlobalSpace.h"

#include <QImage>
#include <QRegion>

#include <cstdint>
#include <expected>
#include <optional>

namespace nemi {

// One picture of a display, as computer use asks for it.
struct CaptureRequest {
    std::int64_t display = 0;
    // The pixel size of the picture wanted; a side below 1 counts as 1.
    std::int64_t width = 1;
    std::int64_t height = 1;
    // A part of the display, in points from its top-left corner; the whole
    // display when absent.
    std::optional<GlobalRect> crop;
    // Screenshots, zooms and card crops ask for the windows to leave out to
    // be found anew; settle frames and thumbnails accept a set a few seconds
    // old.
    bool fresh = true;

    bool operator==(const CaptureRequest&) const = default;
};

// Where every picture of the screen that computer use takes comes from.
class ScreenSource {
public:
    virtual ~ScreenSource() = default;

    // The picture at exactly the size asked, or why there is none; called on
    // the caller's thread, which it blocks for a bounded time.
    virtual std::expected<QImage, CaptureFailure> capture(const CaptureRequest& request) = 0;
    // Where this program's own windows show on the display now, in global
    // pixels: the parts a picture covers with a flat fill. Empty where none
    // show or none can be told.
    virtual QRegion ownWindows(std::int64_t display) = 0;
};

} // namespace nemi
