#include "support/overlay/HeldServer.h"

#include <X11/Xlib.h>

#include <future>

namespace nemi::test {

bool returnsWhileServerHeld(
    const QString& displayName, const std::function<void()>& reading, std::chrono::milliseconds within)
{
    Display* holder = XOpenDisplay(displayName.toLocal8Bit().constData());
    if (holder == nullptr) {
        return false;
    }
    XGrabServer(holder);
    XSync(holder, False);
    std::future<void> done = std::async(std::launch::async, reading);
    const bool inTime = done.wait_for(within) == std::future_status::ready;
    XUngrabServer(holder);
    XCloseDisplay(holder);
    done.get();
    return inTime;
}

} // namespace nemi::test
