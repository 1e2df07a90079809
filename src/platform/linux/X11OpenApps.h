#pragma once

#include "platform/OpenApps.h"
#include "platform/Workspace.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct xcb_connection_t;

namespace nemi {

namespace xcb {
class Replies;
}

// The open apps of an X desktop, read on a connection of its own.
// - An app is a process with windows: the window manager's client list, or
//   without one the root's mapped windows, grouped by _NET_WM_PID (a window
//   without it belongs to no app we can name). Its name is its desktop
//   entry's, else its WM_CLASS class; it is regular when one of its windows
//   is a normal window not kept off the task bar.
// - Closing asks each of its windows that offers WM_DELETE_WINDOW to close:
//   through the window manager's _NET_CLOSE_WINDOW when it offers that, else
//   by sending WM_DELETE_WINDOW itself. A window without that protocol is
//   left alone, since a window manager would kill its connection; no app is
//   ever sent a signal.
// - An app is the same one while its process keeps its start time, so an
//   app whose process id went to another program counts as closed, and so
//   does one left only with an icon in the tray (no window of its own).
// - Every call waits for the server as long as a window list reading does;
//   when that is not enough (another client grabbed it) it lists no apps,
//   asks none to close and sees none close.
class X11OpenApps : public OpenApps {
public:
    // Nothing when the server cannot be reached. Names come from the
    // workspace's desktop entries when one is given.
    static std::unique_ptr<X11OpenApps> open(const QByteArray& displayName, const Workspace* workspace);

    X11OpenApps(const X11OpenApps&) = delete;
    X11OpenApps& operator=(const X11OpenApps&) = delete;
    ~X11OpenApps() override;

    std::vector<OpenApp> list() override;
    bool close(const OpenApp& app) override;
    bool isOpen(const OpenApp& app) override;

private:
    struct Window;
    X11OpenApps(xcb_connection_t* connection, std::uint32_t root, std::vector<std::uint32_t> atoms,
        const Workspace* workspace);

    // The application windows, oldest first; nothing when the server did not
    // answer in time. Under the lock.
    std::optional<std::vector<Window>> windows(xcb::Replies& replies);
    bool isSameProcess(const OpenApp& app) const;

    std::mutex mutex_;
    xcb_connection_t* connection_;
    std::uint32_t root_;
    std::vector<std::uint32_t> atoms_;
    const Workspace* workspace_;
};

} // namespace nemi
