#include "platform/linux/X11ScreenGrabber.h"

#include "platform/PlatformLog.h"
#include "platform/linux/X11Display.h"
#include "platform/linux/Xcb.h"

#include <QPainter>

#include <xcb/shape.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <X11/Xlib.h>

#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace nemi {

namespace {

constexpr std::uint32_t allPlanes = ~0U;
constexpr double openWait = 5.0;

CaptureFailure timedOut()
{
    return CaptureFailure::of(CaptureFailure::Kind::timedOut);
}

CaptureFailure closed()
{
    return CaptureFailure::failedWith(QStringLiteral("the X server closed the connection"));
}

// Whether the root's pixels are 32-bit words 0x??RRGGBB in the order this
// machine reads them, the one layout read here.
bool readable(xcb_connection_t* connection, const xcb_screen_t* screen)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
        return false;
    }
    bool wordPixels = false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0; xcb_format_next(&formats)) {
        wordPixels = wordPixels || (formats.data->depth == screen->root_depth && formats.data->bits_per_pixel == 32);
    }
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem > 0; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0;
             xcb_visualtype_next(&visuals)) {
            const xcb_visualtype_t* visual = visuals.data;
            if (visual->visual_id == screen->root_visual) {
                return wordPixels && visual->red_mask == 0xFF0000U && visual->green_mask == 0xFF00U
                    && visual->blue_mask == 0xFFU;
            }
        }
    }
    return false;
}

} // namespace

struct X11ScreenGrabber::Server {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_NONE;
    QRect screen;
    bool readable = false;
    bool hasShm = false;
    bool hasCursor = false;
    bool hasShape = false;
    // The shared segment the server writes pictures into, grown as needed.
    xcb_shm_seg_t segment = 0;
    void* memory = nullptr;
    std::size_t size = 0;

    ~Server()
    {
        dropSegment();
        xcb_disconnect(connection);
    }

    void dropSegment()
    {
        if (memory) {
            xcb_shm_detach(connection, segment);
            xcb_flush(connection);
            shmdt(memory);
        }
        memory = nullptr;
        size = 0;
    }
};

std::unique_ptr<X11ScreenGrabber> X11ScreenGrabber::open(const QByteArray& displayName)
{
    auto server = std::make_unique<Server>();
    const Result<xcb::Connection> opened = xcb::connect(displayName);
    if (!opened) {
        qCWarning(platformLog).noquote() << "Nemi can't take pictures of the screen:" << opened.error().message;
        return std::unique_ptr<X11ScreenGrabber>(new X11ScreenGrabber(nullptr));
    }
    xcb_connection_t* connection = opened->connection;
    server->connection = connection;
    server->root = opened->screen->root;
    server->screen = QRect(0, 0, opened->screen->width_in_pixels, opened->screen->height_in_pixels);
    server->readable = readable(connection, opened->screen);
    const xcb::Deadline deadline = xcb::deadlineIn(openWait);
    bool late = false;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
    if (shm && shm->present) {
        server->hasShm = xcb::replyBy<xcb_shm_query_version_reply_t>(
                             connection, xcb_shm_query_version(connection), deadline, late)
            != nullptr;
    }
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (fixes && fixes->present) {
        // XFixes answers only a client that has said which version it speaks.
        server->hasCursor = xcb::replyBy<xcb_xfixes_query_version_reply_t>(
                                connection, xcb_xfixes_query_version(connection, 4, 0), deadline, late)
            != nullptr;
    }
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection, &xcb_shape_id);
    server->hasShape = shape && shape->present;
    return std::unique_ptr<X11ScreenGrabber>(new X11ScreenGrabber(std::move(server)));
}

std::unique_ptr<X11ScreenGrabber> X11ScreenGrabber::openForQt()
{
    Display* qt = x11::display();
    return open(qt ? QByteArray(DisplayString(qt)) : QByteArray());
}

X11ScreenGrabber::X11ScreenGrabber(std::unique_ptr<Server> server)
    : server_(std::move(server))
{
}

X11ScreenGrabber::~X11ScreenGrabber() = default;

std::optional<CaptureFailure> X11ScreenGrabber::roundTrip(double timeout)
{
    if (!server_) {
        return CaptureFailure::of(CaptureFailure::Kind::permission);
    }
    xcb_connection_t* connection = server_->connection;
    bool late = false;
    const auto focus = xcb::replyBy<xcb_get_input_focus_reply_t>(
        connection, xcb_get_input_focus(connection), xcb::deadlineIn(timeout), late);
    if (late) {
        return timedOut();
    }
    return focus ? std::nullopt : std::optional(closed());
}

std::optional<CaptureFailure> X11ScreenGrabber::reachable(double timeout)
{
    const std::lock_guard lock(mutex_);
    return roundTrip(timeout);
}

std::expected<QImage, CaptureFailure> X11ScreenGrabber::grab(const QRect& source, double timeout)
{
    const std::lock_guard lock(mutex_);
    if (!server_) {
        return std::unexpected(CaptureFailure::of(CaptureFailure::Kind::permission));
    }
    if (!server_->readable) {
        return std::unexpected(CaptureFailure::failedWith(QStringLiteral("the screen's pixel format is not supported")));
    }
    // The screen's size as it is now: RandR may have changed it.
    bool late = false;
    const auto root = xcb::replyBy<xcb_get_geometry_reply_t>(server_->connection,
        xcb_get_geometry(server_->connection, server_->root), xcb::deadlineIn(timeout), late);
    if (!root) {
        return std::unexpected(late ? timedOut() : closed());
    }
    server_->screen = QRect(0, 0, root->width, root->height);
    const QRect inside = source & server_->screen;
    if (inside.isEmpty()) {
        return std::unexpected(CaptureFailure::failedWith(QStringLiteral("the part asked for is off the screen")));
    }
    std::expected<QImage, CaptureFailure> image = pixels(inside, timeout);
    if (image && server_->hasCursor) {
        drawPointer(*image, inside, timeout);
    }
    return image;
}

std::expected<QImage, CaptureFailure> X11ScreenGrabber::pixels(const QRect& source, double timeout)
{
    xcb_connection_t* connection = server_->connection;
    const xcb::Deadline deadline = xcb::deadlineIn(timeout);
    bool late = false;
    const auto bytes = static_cast<std::size_t>(source.width()) * static_cast<std::size_t>(source.height()) * 4;
    QImage image(source.size(), QImage::Format_RGB32);
    if (server_->hasShm && server_->size < bytes) {
        server_->dropSegment();
        const std::size_t size = std::max(bytes, static_cast<std::size_t>(server_->screen.width())
                * static_cast<std::size_t>(server_->screen.height()) * 4);
        const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        void* memory = id < 0 ? nullptr : shmat(id, nullptr, 0);
        if (memory == reinterpret_cast<void*>(-1)) {
            memory = nullptr;
        }
        if (memory) {
            server_->segment = xcb_generate_id(connection);
            const xcb_void_cookie_t attached = xcb_shm_attach_checked(connection, server_->segment,
                static_cast<std::uint32_t>(id), 0);
            // The round trip tells whether the server attached it; the check
            // then reads the answer already there.
            const std::optional<CaptureFailure> failure = roundTrip(timeout);
            xcb_generic_error_t* error = failure ? nullptr : xcb_request_check(connection, attached);
            if (failure || error) {
                std::free(error);
                shmdt(memory);
                memory = nullptr;
                server_->hasShm = false;
            }
        }
        if (id >= 0) {
            // Freed once both sides have let go of it.
            shmctl(id, IPC_RMID, nullptr);
        }
        server_->memory = memory;
        server_->size = memory ? size : 0;
        server_->hasShm = memory != nullptr;
    }
    if (server_->hasShm) {
        const auto got = xcb::replyBy<xcb_shm_get_image_reply_t>(connection,
            xcb_shm_get_image(connection, server_->root, static_cast<std::int16_t>(source.x()),
                static_cast<std::int16_t>(source.y()), static_cast<std::uint16_t>(source.width()),
                static_cast<std::uint16_t>(source.height()), allPlanes, XCB_IMAGE_FORMAT_Z_PIXMAP, server_->segment, 0),
            deadline, late);
        if (late) {
            return std::unexpected(timedOut());
        }
        if (got && got->size >= bytes) {
            std::memcpy(image.bits(), server_->memory, bytes);
            return image;
        }
    }
    const auto got = xcb::replyBy<xcb_get_image_reply_t>(connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, server_->root, static_cast<std::int16_t>(source.x()),
            static_cast<std::int16_t>(source.y()), static_cast<std::uint16_t>(source.width()),
            static_cast<std::uint16_t>(source.height()), allPlanes),
        deadline, late);
    if (late) {
        return std::unexpected(timedOut());
    }
    if (!got || static_cast<std::size_t>(xcb_get_image_data_length(got.get())) < bytes) {
        return std::unexpected(xcb_connection_has_error(connection)
                ? closed()
                : CaptureFailure::failedWith(QStringLiteral("the X server gave no picture")));
    }
    std::memcpy(image.bits(), xcb_get_image_data(got.get()), bytes);
    return image;
}

void X11ScreenGrabber::drawPointer(QImage& image, const QRect& source, double timeout)
{
    xcb_connection_t* connection = server_->connection;
    bool late = false;
    const auto cursor = xcb::replyBy<xcb_xfixes_get_cursor_image_reply_t>(
        connection, xcb_xfixes_get_cursor_image(connection), xcb::deadlineIn(timeout), late);
    if (!cursor || cursor->width == 0 || cursor->height == 0) {
        return;
    }
    // Premultiplied ARGB words, as XFixes gives them.
    const QImage pointer(reinterpret_cast<const uchar*>(xcb_xfixes_get_cursor_image_cursor_image(cursor.get())),
        cursor->width, cursor->height, cursor->width * 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.drawImage(
        QPoint(cursor->x - cursor->xhot - source.x(), cursor->y - cursor->yhot - source.y()), pointer);
}

std::optional<QRegion> X11ScreenGrabber::shape(std::int64_t window, double timeout)
{
    const std::lock_guard lock(mutex_);
    if (!server_ || !server_->hasShape) {
        return std::nullopt;
    }
    xcb_connection_t* connection = server_->connection;
    const auto id = static_cast<xcb_window_t>(window);
    const auto rectanglesCookie = xcb_shape_get_rectangles(connection, id, XCB_SHAPE_SK_BOUNDING);
    const auto positionCookie = xcb_translate_coordinates(connection, id, server_->root, 0, 0);
    const xcb::Deadline deadline = xcb::deadlineIn(timeout);
    bool late = false;
    const auto rectangles
        = xcb::replyBy<xcb_shape_get_rectangles_reply_t>(connection, rectanglesCookie, deadline, late);
    const auto position
        = xcb::replyBy<xcb_translate_coordinates_reply_t>(connection, positionCookie, deadline, late);
    if (!rectangles || !position) {
        return std::nullopt;
    }
    QRegion region;
    const xcb_rectangle_t* parts = xcb_shape_get_rectangles_rectangles(rectangles.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(rectangles.get()); ++i) {
        region += QRect(parts[i].x, parts[i].y, parts[i].width, parts[i].height);
    }
    return region.translated(position->dst_x, position->dst_y);
}

} // namespace nemi
