#include "platform/linux/X11WindowShaper.h"

#include "platform/linux/X11Display.h"

#include <X11/Xlib.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace nemi {

namespace {

// X rectangles are 16-bit; no window is larger. A cut is sent clipped to this.
const QRect sendable(0, 0, 32767, 32767);

} // namespace

xcb_connection_t* X11WindowShaper::connection()
{
    if (!connection_) {
        connection_ = x11::xcbConnection();
    }
    return connection_;
}

void X11WindowShaper::setTakesInput(WId window, bool takesInput)
{
    xcb_connection_t* c = connection();
    if (!c) {
        return;
    }
    const auto id = static_cast<xcb_window_t>(window);
    if (takesInput) {
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, id, 0, 0, XCB_NONE);
    } else {
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0, 0, nullptr);
    }
    xcb_flush(c);
}

void X11WindowShaper::setInputRegion(WId window, const std::optional<QRegion>& region)
{
    cut(XCB_SHAPE_SK_INPUT, window, region);
}

void X11WindowShaper::setVisibleRegion(WId window, const std::optional<QRegion>& region)
{
    cut(XCB_SHAPE_SK_BOUNDING, window, region);
}

void X11WindowShaper::cut(std::uint8_t kind, WId window, const std::optional<QRegion>& region)
{
    xcb_connection_t* c = connection();
    if (!c) {
        return;
    }
    const auto id = static_cast<xcb_window_t>(window);
    if (!region) {
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, kind, id, 0, 0, XCB_NONE);
        xcb_flush(c);
        return;
    }
    rectangles_.clear();
    for (const QRect& rect : sendable.contains(region->boundingRect()) ? *region : region->intersected(sendable)) {
        rectangles_.push_back({static_cast<std::int16_t>(rect.x()), static_cast<std::int16_t>(rect.y()),
            static_cast<std::uint16_t>(rect.width()), static_cast<std::uint16_t>(rect.height())});
    }
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_YX_BANDED, id, 0, 0,
        static_cast<std::uint32_t>(rectangles_.size()), rectangles_.data());
    xcb_flush(c);
}

void X11WindowShaper::moveVisibleRegion(WId window, QPoint by, const QRegion& moved)
{
    xcb_connection_t* c = connection();
    if (!c) {
        return;
    }
    // The server moves the cut it holds, which was clipped when sent: a cut
    // clipped before or after the move is sent whole instead.
    const QRect bounds = moved.boundingRect();
    if (!sendable.contains(bounds) || !sendable.contains(bounds.translated(-by))) {
        setVisibleRegion(window, moved);
        return;
    }
    xcb_shape_offset(c, XCB_SHAPE_SK_BOUNDING, static_cast<xcb_window_t>(window), static_cast<std::int16_t>(by.x()),
        static_cast<std::int16_t>(by.y()));
    xcb_flush(c);
}

void X11WindowShaper::sync()
{
    if (Display* display = x11::display()) {
        XSync(display, False);
    }
}

} // namespace nemi
