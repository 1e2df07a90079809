#pragma once

#include "platform/DesktopInspection.h"
#include "platform/Workspace.h"
#include "platform/linux/ProcessProgram.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct xcb_connection_t;

namespace nemi {

class X11WindowList;
namespace xcb {
class Replies;
}

// The desktop as an X server shows it, read on connections of its own (so a
// window that goes away mid-read is simply left out).
// - Displays are the RandR monitors: the primary one is main, else the first;
//   a monitor with an earlier one's rectangle mirrors it and is left out; a
//   display's id is its first RandR output. X has one pixel space, so points
//   are root pixels and every scale is 1.
// - Windows come from X11WindowList's global reading, the owner's pid from
//   _NET_WM_PID, else from the process the server says made the window
//   (X-Resource), and its app id from WM_CLASS through AppIdAliases, or as
//   a terminal's when the process does a terminal's work (its executable is
//   a terminal program, or it or a process below it holds a
//   pseudo-terminal's master side), whatever its windows say. A window (or
//   the app in front) whose process no longer runs has neither: another
//   process holds it now, and which cannot be told. Only the processes
//   behind the windows read (and those below them) are looked into, each
//   once a reading, their open files only when TerminalMasters does not
//   know them.
// - The app in front owns _NET_ACTIVE_WINDOW, or without a window manager
//   the input focus. Activation asks the window manager through
//   _NET_ACTIVE_WINDOW when it offers that, else raises and focuses the
//   app's window itself.
// - This program's windows are Qt's: it holds the keyboard when the focus
//   window was made on Qt's connection (told by the server's resource id
//   base), and a window takes clicks unless it is transparent for input or
//   its input shape is empty. Giving one of them the keyboard sets the
//   focus on it directly: the window manager does not manage them.
// - Every reading waits for the server as long as a window list reading
//   does; one it cuts short (another client grabbed the server) gives no
//   displays and no app in front.
class X11DesktopInspection : public DesktopInspection {
public:
    // Nothing when the server cannot be reached. Installed apps are named
    // from the workspace when one is given, others by their windows' class.
    static std::unique_ptr<X11DesktopInspection> open(const QByteArray& displayName, const Workspace* workspace);
    // On the display Qt draws on; nothing when the program does not run on X11.
    static std::unique_ptr<X11DesktopInspection> openForQt(const Workspace* workspace);

    X11DesktopInspection(const X11DesktopInspection&) = delete;
    X11DesktopInspection& operator=(const X11DesktopInspection&) = delete;
    ~X11DesktopInspection() override;

    std::vector<DisplayInfo> displays() override;
    std::vector<WindowDescription> windows() override;
    std::vector<WindowDescription> windowsAt(const std::vector<GlobalPoint>& points) override;
    std::int32_t ownPID() const override;
    std::set<std::int64_t> ownClickableWindows() override;
    bool ownAppHoldsKeyboardFocus() override;
    std::optional<std::int64_t> ownKeyboardWindow() override;
    bool giveKeyboardTo(std::int64_t window) override;
    std::optional<std::int32_t> frontmostPID() override;
    std::optional<QString> appID(std::int32_t pid) override;
    std::optional<QString> appName(std::int32_t pid) override;
    std::optional<QString> appName(const QString& appID) override;
    void activate(std::int32_t pid) override;

private:
    struct ServerFacts;
    X11DesktopInspection(xcb_connection_t* connection, std::uint32_t root, std::unique_ptr<X11WindowList> list,
        const Workspace* workspace);

    // The first of the pid's windows, front to back.
    std::optional<WindowDescription> windowOf(std::int32_t pid);
    // The process of the app whose window (or a part of it, or its frame)
    // this is: its _NET_WM_PID, else the process that made the window.
    std::optional<std::int32_t> pidOf(xcb::Replies& replies, std::uint32_t window);
    std::optional<std::int32_t> wmPid(xcb::Replies& replies, std::uint32_t window);
    std::optional<std::int32_t> wmPidAround(xcb::Replies& replies, std::uint32_t window);
    // Whether a window was made on Qt's connection: one of this program's.
    bool isOwn(std::uint32_t window) const;

    std::mutex mutex_;
    xcb_connection_t* connection_;
    std::uint32_t root_;
    // Atoms interned and the screen's size, read once.
    std::unique_ptr<ServerFacts> facts_;
    std::unique_ptr<X11WindowList> list_;
    const Workspace* workspace_;
    // Qt's connection, whose windows are this program's; none off X11.
    std::optional<std::uint32_t> qtResourceBase_;
    std::uint32_t resourceMask_ = 0;
    // Whether the server tells the process behind a window (X-Resource 1.2).
    bool asksClientPIDs_ = false;
    TerminalMasters terminalMasters_;
};

} // namespace nemi
