#pragma once

#include "platform/ScreenGrabber.h"

#include <QByteArray>

#include <memory>
#include <mutex>

struct xcb_connection_t;

namespace nemi {

// The root window's pixels, read on an XCB connection of its own: through a
// shared memory segment (MIT-SHM) when the server offers it, else in the
// reply itself; the pointer drawn from XFixes' cursor image. Every reply is
// awaited with a deadline on the connection's socket. Pixels are wrapped as
// RGB32, whose fourth byte nobody reads (X leaves it undefined). Only
// 24-bit screens with 32-bit pixels are read. Callable from any thread.
class X11ScreenGrabber : public ScreenGrabber {
public:
    // Every call fails with permission when the server cannot be reached
    // (there is no X display, as under Wayland).
    static std::unique_ptr<X11ScreenGrabber> open(const QByteArray& displayName);
    // On the display Qt draws on.
    static std::unique_ptr<X11ScreenGrabber> openForQt();

    X11ScreenGrabber(const X11ScreenGrabber&) = delete;
    X11ScreenGrabber& operator=(const X11ScreenGrabber&) = delete;
    ~X11ScreenGrabber() override;

    std::optional<CaptureFailure> reachable(double timeout) override;
    std::expected<QImage, CaptureFailure> grab(const QRect& source, double timeout) override;
    std::optional<QRegion> shape(std::int64_t window, double timeout) override;

private:
    struct Server;
    explicit X11ScreenGrabber(std::unique_ptr<Server> server);

    std::optional<CaptureFailure> roundTrip(double timeout);
    std::expected<QImage, CaptureFailure> pixels(const QRect& source, double timeout);
    void drawPointer(QImage& image, const QRect& source, double timeout);

    std::mutex mutex_;
    std::unique_ptr<Server> server_;
};

} // namespace nemi
