#include "platform/linux/X11SecureInput.h"

#include "platform/PlatformLog.h"
#include "platform/linux/Xcb.h"

#include <chrono>

namespace nemi {

namespace {

// The server answers a grab at once; one that does not is not waited on.
constexpr double grabWait = 0.5;

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

std::unique_ptr<X11SecureInput> X11SecureInput::open(const QByteArray& displayName, Uptime uptime)
{
    const Result<xcb::Connection> opened = xcb::connect(displayName);
    if (!opened) {
        qCWarning(platformLog).noquote() << "Nemi can't tell when a password field has the keyboard:"
                                         << opened.error().message;
        return nullptr;
    }
    return std::unique_ptr<X11SecureInput>(
        new X11SecureInput(opened->connection, opened->screen->root, uptime ? std::move(uptime) : steadySeconds));
}

X11SecureInput::X11SecureInput(xcb_connection_t* connection, std::uint32_t root, Uptime uptime)
    : connection_(connection)
    , root_(root)
    , uptime_(std::move(uptime))
{
}

X11SecureInput::~X11SecureInput()
{
    xcb_disconnect(connection_);
}

bool X11SecureInput::active()
{
    const std::lock_guard lock(mutex_);
    const double now = uptime_();
    if (!checkedAt_ || now - *checkedAt_ >= cacheLife || now < *checkedAt_) {
        active_ = probe();
        checkedAt_ = now;
    }
    return active_;
}

bool X11SecureInput::probe()
{
    const xcb_grab_keyboard_cookie_t cookie = xcb_grab_keyboard(
        connection_, 0, root_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_flush(connection_);
    bool timedOut = false;
    const auto grab = xcb::replyBy<xcb_grab_keyboard_reply_t>(connection_, cookie, xcb::deadlineIn(grabWait), timedOut);
    // Let go whatever came back: a late grant must not keep the keyboard.
    xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    if (!grab) {
        return false;
    }
    return grab->status == XCB_GRAB_STATUS_ALREADY_GRABBED || grab->status == XCB_GRAB_STATUS_FROZEN;
}

} // namespace nemi
