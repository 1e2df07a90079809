#include "platform/linux/X11ConfigureWatch.h"

#include "platform/linux/X11Display.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

namespace nemi {

X11ConfigureWatch::X11ConfigureWatch(unsigned long window, std::function<void()> changedByAnother)
    : window_(window)
    , changedByAnother_(std::move(changedByAnother))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11ConfigureWatch::~X11ConfigureWatch()
{
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeNativeEventFilter(this);
    }
}

void X11ConfigureWatch::madeOwnChange()
{
    // Qt sent the change as it was asked for: the marker goes behind it.
    if (xcb_connection_t* qt = x11::xcbConnection()) {
        ownUntil_ = xcb_no_operation(qt).sequence;
    }
}

bool X11ConfigureWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // One another client sent (the high bit) counts too: what it says may
    // be false, and holding on a false word is the safe side.
    if ((event->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY
        || reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window != window_) {
        return false;
    }
    // An event carries the number of the last request of this connection
    // the server had handled when it made it (counted on by XCB in full).
    const bool own = ownUntil_ && static_cast<std::int32_t>(event->full_sequence - *ownUntil_) < 0;
    if (!own) {
        changedByAnother_();
    }
    // Qt still takes it.
    return false;
}

} // namespace nemi
