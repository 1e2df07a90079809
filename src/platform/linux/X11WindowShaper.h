#pragma once

#include "platform/WindowShaper.h"

#include <xcb/xproto.h>

#include <cstdint>

#include <vector>

namespace nemi {

// Window shapes through the X Shape extension, on Qt's own connection: the
// input region for click-through, the bounding region for what shows. Does
// nothing when the program does not run on X11. Speaks XCB, as the toolkit
// and the picture windows do, so that a frame's cut leaves in the same
// write as its pictures.
class X11WindowShaper final : public WindowShaper {
public:
    void setTakesInput(WId window, bool takesInput) override;
    void setInputRegion(WId window, const std::optional<QRegion>& region) override;
    void setVisibleRegion(WId window, const std::optional<QRegion>& region) override;
    void moveVisibleRegion(WId window, QPoint by, const QRegion& moved) override;
    void sync() override;

private:
    // kind: the bounding or the input region, as the Shape extension names them.
    void cut(std::uint8_t kind, WId window, const std::optional<QRegion>& region);

    // Qt's connection, found once: finding it goes through the toolkit's
    // native interfaces, and the overlay is cut in every frame.
    xcb_connection_t* connection();

    xcb_connection_t* connection_ = nullptr;
    // A cut's rectangles as sent; kept so that cutting allocates nothing.
    std::vector<xcb_rectangle_t> rectangles_;
};

} // namespace nemi
