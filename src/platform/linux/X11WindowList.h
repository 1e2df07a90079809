#pragma once

#include "core/pet/WindowRecord.h"
#include "platform/ComputerClock.h"
#include "platform/DesktopInspection.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

struct xcb_connection_t;

namespace nemi {

// The X server's list of on-screen application windows, read on a connection
// of its own. It speaks XCB rather than Xlib: errors come back with each
// reply instead of through Xlib's process-wide handler, so a window closed
// while it is being read is simply left out, and a whole scan's requests go
// out together. Callable from any thread, one call at a time.
class X11WindowList {
public:
    // The longest a reading waits for the server (one client may have
    // grabbed it); a reading it cuts short gives no windows.
    static constexpr double serverWait = 1.0;

    // Nothing when the server cannot be reached. The clock ages the kept
    // readings.
    static std::unique_ptr<X11WindowList> open(
        const QByteArray& displayName, std::shared_ptr<ComputerClock> clock = std::make_shared<SystemClock>());

    X11WindowList(const X11WindowList&) = delete;
    X11WindowList& operator=(const X11WindowList&) = delete;
    ~X11WindowList();

    // The viewable windows of the current workspace, front to back, in desktop
    // points (primaryHeight flips X's y). With a window manager that keeps the
    // EWMH stacking list, its client windows in that order, each with its
    // frame; without one, the root window's children in the server's order.
    // Minimised windows and the desktop background are left out. Empty once
    // the server is gone or does not answer in time. Read a few times a
    // second while nothing moves, so the reading is kept: the server tells
    // this connection when a window it read changes, and a reading that heard
    // of none costs one round trip (and is read whole at least once a second,
    // for changes no event tells).
    std::vector<WindowRecord> windows(double primaryHeight);
    // The same windows at no wait, for a reader that asks often and must not
    // block: every reading leaves a question to the server behind, and once
    // the answer is in and no change was told before it or since, the kept
    // reading still holds. Nothing when only a reading can tell (none kept,
    // a change told, the answer not in yet, the reading a second old, or a
    // reading under way). Asks the next question once this one is answered.
    std::optional<std::vector<WindowRecord>> windowsIfUnchanged(double primaryHeight);

    // The same windows in global points (y down), as a click meets them:
    // under a window manager the root's viewable override-redirect windows
    // (open menus, pop-ups, tooltips), which its stacking list leaves out, lie
    // on top of its list. A window without _NET_WM_PID has the pid of the
    // local process that made it, when the server says (X-Resource), else
    // none; one without WM_CLASS is named by its client leader's. Kept as
    // the other reading is, so the several readings of one step of work
    // read the windows once.
    std::vector<WindowDescription> globalWindows();
    // Those of them whose bounds hold one of the points.
    std::vector<WindowDescription> globalWindowsAt(const std::vector<GlobalPoint>& points);

    // The windows whose changes the server is asked to tell, with the events
    // asked and the last whole reading that met them.
    struct Watched {
        struct Window {
            std::uint32_t events = 0;
            std::uint64_t reading = 0;
        };
        std::unordered_map<std::uint32_t, Window> windows;
        std::uint64_t reading = 0;
    };

private:
    // A whole reading, kept while no change was told and for a second at most.
    struct Kept {
        std::optional<std::vector<WindowDescription>> windows;
        // Seconds on the list's clock.
        double at = 0;
        bool changed = true;
        // Its number among the readings (Watched::reading).
        std::uint64_t reading = 0;

        bool holds(double now) const;
    };

    X11WindowList(xcb_connection_t* connection, std::uint32_t root, std::vector<std::uint32_t> atoms,
        std::shared_ptr<ComputerClock> clock, bool asksClientPIDs);
    // The whole reading with or without pop-ups: the kept one while no
    // change was heard of.
    std::vector<WindowDescription> whole(bool withPopUps);
    // Takes the events the server sent: whether a window read may have changed.
    void noteEvents();
    // Asks the server a question whose answer says that every change it made
    // before has been told, and sends it; drops the one asked before.
    void ask();

    std::mutex mutex_;
    xcb_connection_t* connection_;
    std::uint32_t root_;
    // Interned once, in the order the reader names them.
    std::vector<std::uint32_t> atoms_;
    std::shared_ptr<ComputerClock> clock_;
    // Whether the server tells the process behind a window (X-Resource 1.2).
    bool asksClientPIDs_;
    // Whether the server is asked to tell of changes: only once readings are
    // kept, so a list read now and then piles up no events.
    bool watching_ = false;
    Watched watched_;
    // The application windows, and those with the pop-ups over them.
    Kept layer_;
    Kept global_;
    // The request whose reply is the answer, while it is awaited.
    std::optional<unsigned int> question_;
};

} // namespace nemi
