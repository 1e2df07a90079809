#pragma once

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct xcb_connection_t;

namespace nemi {

// The process that draws the desktop's icons: the owner (_NET_WM_PID) of the
// top-level window whose type is _NET_WM_WINDOW_TYPE_DESKTOP. None on a
// screen without such a window (a bare X server, a desktop without icons).
// Reads on a connection of its own, opened once (a server that another
// client grabbed takes no new client), so any thread may ask. A reading
// waits for the server as long as a window list reading does; one it cuts
// short names no owner.
class X11DesktopWindow {
public:
    // Nothing when the server cannot be reached.
    static std::unique_ptr<X11DesktopWindow> open(const QByteArray& displayName);

    X11DesktopWindow(const X11DesktopWindow&) = delete;
    X11DesktopWindow& operator=(const X11DesktopWindow&) = delete;
    ~X11DesktopWindow();

    std::optional<std::int32_t> owner();

private:
    X11DesktopWindow(xcb_connection_t* connection, std::uint32_t root, std::vector<std::uint32_t> atoms);

    std::mutex mutex_;
    xcb_connection_t* connection_;
    std::uint32_t root_;
    std::vector<std::uint32_t> atoms_;
};

} // namespace nemi
