#include "platform/linux/X11DesktopInspection.h"

#include "platform/PlatformLog.h"
#include "platform/linux/AppIdAliases.h"
#include "platform/linux/ProcessProgram.h"
#include "platform/linux/X11Display.h"
#include "platform/linux/X11WindowList.h"
#include "platform/linux/Xcb.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <limits>
#include <unistd.h>
#include <unordered_map>

namespace nemi {

namespace {

using xcb::reply;

// What the process behind a window tells of its app: whether it still
// runs, and the name its windows go by when it does a terminal's work.
// That is judged by what the process does, never by what its windows say of
// themselves (WM_CLASS) nor by its file's name alone: a program is a
// terminal when its executable is a terminal program ("xterm", named so), or
// when it holds the master side of a pseudo-terminal, whatever its file is
// called (a copy of xterm named "firefox"). The latter also catches every
// program that runs a shell inside its own process, since typing into it
// may run commands: editors and IDEs with a terminal or shell buffer (Emacs,
// Kate, Geany, the JetBrains IDEs), file managers with a terminal panel
// opened (Dolphin, a Nautilus extension), package tools that show their
// installer's terminal (Synaptic), and scripts driving a program through a
// pty (expect). The processes below it count as its own: a program whose
// shell runs in another process of its own (Visual Studio Code's pty host,
// a child) is a terminal while that process holds the terminal (the panel is
// open). What a process holds is remembered between readings until a
// pseudo-terminal is opened or closed anywhere (TerminalMasters).
struct ProcessFacts {
    bool runs = false;
    std::optional<QString> terminal;

    static ProcessFacts of(std::int32_t pid, TerminalMasters& masters)
    {
        // This program runs no shell, and its windows are told apart by
        // their process anyway: its open files are not read.
        if (pid == static_cast<std::int32_t>(getpid())) {
            return {true, std::nullopt};
        }
        ProcessProgram program = ProcessProgram::of(pid);
        if (!program.runs || !program.fileName) {
            return {program.runs, std::nullopt};
        }
        if (AppIdAliases::isTerminalProgram(*program.fileName)) {
            return {true, std::move(program.fileName)};
        }
        if (masters.held(pid, *program.fileName)) {
            // Named so on every card and row: it is a terminal, whatever it
            // is called.
            return {true, *program.fileName + QStringLiteral(" (terminal)")};
        }
        return {true, std::nullopt};
    }
};

// Names each window's app as the safety rules know it. A window whose
// process no longer runs still gives that process's id (its _NET_WM_PID, or
// the server's word on who made it), but whoever holds it now cannot be
// told: it keeps no process and no app. A terminal is named as one (above),
// whatever class its windows give; any other app by its windows' class.
std::vector<WindowDescription> identified(std::vector<WindowDescription> windows, TerminalMasters& masters)
{
    masters.beginReading();
    std::unordered_map<std::int32_t, ProcessFacts> processes;
    for (WindowDescription& window : windows) {
        if (window.pid) {
            const auto [known, added] = processes.try_emplace(*window.pid);
            if (added) {
                known->second = ProcessFacts::of(*window.pid, masters);
            }
            if (!known->second.runs) {
                window.pid.reset();
                window.appID.reset();
                continue;
            }
            if (known->second.terminal) {
                window.ownerName = known->second.terminal;
            }
        }
        window.appID = AppIdAliases::bundleID(QStringView(), window.ownerName.value_or(QString()));
    }
    return windows;
}

// A fresh wait for each reading: a server that one client grabbed holds it
// no longer than the window list's readings.
xcb::Replies replies(xcb_connection_t* connection)
{
    return xcb::Replies(connection, xcb::deadlineIn(X11WindowList::serverWait));
}

std::vector<std::uint32_t> property(xcb_connection_t* connection, xcb::Replies& replies, xcb_window_t window,
    xcb_atom_t name, xcb_atom_t type, std::uint32_t length)
{
    return xcb::values(
        replies.get<xcb_get_property_reply_t>(xcb_get_property(connection, 0, window, name, type, 0, length)).get(),
        type);
}

// The focus values that name no window.
constexpr xcb_window_t pointerRoot = 1;
// EWMH: the request comes from a pager or a tool acting for the user.
constexpr std::uint32_t sourcePager = 2;
// Windows nest a few levels at most (a frame, a client, its parts).
constexpr int deepestWindow = 16;

} // namespace

struct X11DesktopInspection::ServerFacts {
    xcb_atom_t activeWindow;
    xcb_atom_t supported;
    xcb_atom_t wmPid;
    std::uint16_t screenWidth;
    std::uint16_t screenHeight;
};

std::unique_ptr<X11DesktopInspection> X11DesktopInspection::open(
    const QByteArray& displayName, const Workspace* workspace)
{
    // The window list says why it could not open.
    std::unique_ptr<X11WindowList> list = X11WindowList::open(displayName);
    if (!list) {
        return nullptr;
    }
    const Result<xcb::Connection> opened = xcb::connect(displayName);
    if (!opened) {
        qCWarning(platformLog).noquote() << "Nemi can't see the desktop's windows:" << opened.error().message;
        return nullptr;
    }
    xcb_connection_t* connection = opened->connection;
    // Monitors are only answered to a client that has said which RandR it speaks.
    reply(connection, xcb_randr_query_version(connection, 1, 5), &xcb_randr_query_version_reply);
    std::unique_ptr<X11DesktopInspection> inspection(
        new X11DesktopInspection(connection, opened->screen->root, std::move(list), workspace));
    inspection->facts_ = std::make_unique<ServerFacts>(ServerFacts{xcb::atom(connection, "_NET_ACTIVE_WINDOW"),
        xcb::atom(connection, "_NET_SUPPORTED"), xcb::atom(connection, "_NET_WM_PID"), opened->screen->width_in_pixels,
        opened->screen->height_in_pixels});
    inspection->resourceMask_ = xcb_get_setup(connection)->resource_id_mask;
    inspection->asksClientPIDs_ = xcb::answersClientPIDs(connection);
    // Qt's windows are this program's when Qt draws on the same server.
    Display* qt = x11::display();
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* native = gui ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    const QByteArray qtName = qt ? QByteArray(DisplayString(qt)) : QByteArray();
    if (native && native->connection() && !qtName.isEmpty()
        && (displayName.isEmpty() || qtName == displayName)) {
        inspection->qtResourceBase_ = xcb_get_setup(native->connection())->resource_id_base;
    }
    return inspection;
}

std::unique_ptr<X11DesktopInspection> X11DesktopInspection::openForQt(const Workspace* workspace)
{
    Display* qt = x11::display();
    if (!qt) {
        qCWarning(platformLog).noquote() << "Nemi can't see the desktop's windows:" << x11::notOnX11();
        return nullptr;
    }
    return open(DisplayString(qt), workspace);
}

X11DesktopInspection::X11DesktopInspection(xcb_connection_t* connection, std::uint32_t root,
    std::unique_ptr<X11WindowList> list, const Workspace* workspace)
    : connection_(connection)
    , root_(root)
    , list_(std::move(list))
    , workspace_(workspace)
{
}

X11DesktopInspection::~X11DesktopInspection()
{
    xcb_disconnect(connection_);
}

std::vector<DisplayInfo> X11DesktopInspection::displays()
{
    const std::lock_guard lock(mutex_);
    if (xcb_connection_has_error(connection_)) {
        return {};
    }
    xcb::Replies waited = replies(connection_);
    const auto monitors = waited.get<xcb_randr_get_monitors_reply_t>(xcb_randr_get_monitors(connection_, root_, 1));
    if (waited.late()) {
        return {};
    }
    std::vector<DisplayInfo> found;
    bool primaryFound = false;
    if (monitors) {
        for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem > 0;
             xcb_randr_monitor_info_next(&it)) {
            const xcb_randr_monitor_info_t* monitor = it.data;
            const auto mirrored = std::find_if(found.begin(), found.end(), [&](const DisplayInfo& d) {
                return d.originX == monitor->x && d.originY == monitor->y && d.pointsWidth == monitor->width
                    && d.pointsHeight == monitor->height;
            });
            const bool primary = monitor->primary != 0 && !primaryFound;
            primaryFound = primaryFound || primary;
            if (mirrored != found.end()) {
                // The one it mirrors stands for both.
                mirrored->main = mirrored->main || primary;
                continue;
            }
            const xcb_randr_output_t* outputs = xcb_randr_monitor_info_outputs(monitor);
            const std::int64_t id = monitor->nOutput > 0 ? outputs[0] : monitor->name;
            found.push_back({id, static_cast<double>(monitor->width), static_cast<double>(monitor->height), 1.0,
                static_cast<double>(monitor->x), static_cast<double>(monitor->y), primary});
        }
    }
    if (found.empty()) {
        // No RandR monitors: the screen is the one display.
        found.push_back(
            {0, static_cast<double>(facts_->screenWidth), static_cast<double>(facts_->screenHeight), 1.0, 0, 0, true});
    }
    if (std::none_of(found.begin(), found.end(), [](const DisplayInfo& d) { return d.main; })) {
        found.front().main = true;
    }
    return found;
}

std::vector<WindowDescription> X11DesktopInspection::windows()
{
    return identified(list_->globalWindows(), terminalMasters_);
}

std::vector<WindowDescription> X11DesktopInspection::windowsAt(const std::vector<GlobalPoint>& points)
{
    return identified(list_->globalWindowsAt(points), terminalMasters_);
}

std::int32_t X11DesktopInspection::ownPID() const
{
    return getpid();
}

std::set<std::int64_t> X11DesktopInspection::ownClickableWindows()
{
    std::set<std::int64_t> clickable;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return clickable;
    }
    Display* display = x11::display();
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->handle() || !window->isVisible() || window->flags().testFlag(Qt::WindowTransparentForInput)) {
            continue;
        }
        if (display) {
            // An empty input shape lets every click through (the cat's overlay
            // away from the cat).
            int count = 0;
            int ordering = 0;
            XRectangle* input = XShapeGetRectangles(display, window->winId(), ShapeInput, &count, &ordering);
            if (input) {
                XFree(input);
            }
            if (count == 0) {
                continue;
            }
        }
        clickable.insert(static_cast<std::int64_t>(window->winId()));
    }
    return clickable;
}

bool X11DesktopInspection::isOwn(std::uint32_t window) const
{
    return qtResourceBase_ && window != XCB_NONE && window != pointerRoot
        && (window & ~resourceMask_) == *qtResourceBase_;
}

bool X11DesktopInspection::ownAppHoldsKeyboardFocus()
{
    if (!qtResourceBase_) {
        return true;
    }
    const std::lock_guard lock(mutex_);
    xcb::Replies waited = replies(connection_);
    const auto focus = waited.get<xcb_get_input_focus_reply_t>(xcb_get_input_focus(connection_));
    return !focus || isOwn(focus->focus);
}

std::optional<std::int64_t> X11DesktopInspection::ownKeyboardWindow()
{
    const std::lock_guard lock(mutex_);
    xcb::Replies waited = replies(connection_);
    const auto focus = waited.get<xcb_get_input_focus_reply_t>(xcb_get_input_focus(connection_));
    return focus && isOwn(focus->focus) ? std::optional<std::int64_t>(focus->focus) : std::nullopt;
}

bool X11DesktopInspection::giveKeyboardTo(std::int64_t window)
{
    const auto target = static_cast<xcb_window_t>(window);
    if (!isOwn(target)) {
        return false;
    }
    const std::lock_guard lock(mutex_);
    xcb::Replies waited = replies(connection_);
    const auto attributes
        = waited.get<xcb_get_window_attributes_reply_t>(xcb_get_window_attributes(connection_, target));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
        return false;
    }
    // The time of now: a focus change any program made before is older.
    return waited.check(xcb_set_input_focus_checked(connection_, XCB_INPUT_FOCUS_PARENT, target, XCB_CURRENT_TIME));
}

std::optional<std::int32_t> X11DesktopInspection::frontmostPID()
{
    const std::lock_guard lock(mutex_);
    xcb::Replies waited = replies(connection_);
    xcb_window_t front = XCB_NONE;
    const std::vector<std::uint32_t> active
        = property(connection_, waited, root_, facts_->activeWindow, XCB_ATOM_WINDOW, 1);
    if (!active.empty() && active.front() != XCB_NONE) {
        front = active.front();
    } else if (const auto focus = waited.get<xcb_get_input_focus_reply_t>(xcb_get_input_focus(connection_))) {
        front = focus->focus;
    }
    if (front == XCB_NONE || front == pointerRoot) {
        return std::nullopt;
    }
    // A window whose process no longer runs belongs to no app that can be told.
    const std::optional<std::int32_t> pid = pidOf(waited, front);
    return pid && ProcessProgram::of(*pid).runs ? pid : std::nullopt;
}

std::optional<std::int32_t> X11DesktopInspection::pidOf(xcb::Replies& replies, std::uint32_t window)
{
    if (const auto pid = wmPidAround(replies, window)) {
        return pid;
    }
    // A window that names no process (an Xt program's): the one that made
    // it. The window asked is the app's own, never a frame: a window manager
    // names its client as the active window, and without one there is no
    // frame.
    return asksClientPIDs_ ? xcb::clientPID(replies, xcb::askClientPID(connection_, window)) : std::nullopt;
}

std::optional<std::int32_t> X11DesktopInspection::wmPid(xcb::Replies& replies, std::uint32_t window)
{
    const std::vector<std::uint32_t> pid = property(connection_, replies, window, facts_->wmPid, XCB_ATOM_CARDINAL, 1);
    if (pid.empty() || pid.front() == 0 || pid.front() > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(pid.front());
}

std::optional<std::int32_t> X11DesktopInspection::wmPidAround(xcb::Replies& replies, std::uint32_t window)
{
    // The focus may be on a part of the app's window or on the frame a window
    // manager put around it: up to the top level, then into its frame.
    xcb_window_t current = window;
    for (int depth = 0; depth < deepestWindow && current != XCB_NONE && current != root_; ++depth) {
        if (const auto pid = wmPid(replies, current)) {
            return pid;
        }
        const auto tree = replies.get<xcb_query_tree_reply_t>(xcb_query_tree(connection_, current));
        if (!tree) {
            return std::nullopt;
        }
        if (tree->parent == root_) {
            const xcb_window_t* inner = xcb_query_tree_children(tree.get());
            for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
                if (const auto pid = wmPid(replies, inner[i])) {
                    return pid;
                }
            }
            return std::nullopt;
        }
        current = tree->parent;
    }
    return std::nullopt;
}

std::optional<WindowDescription> X11DesktopInspection::windowOf(std::int32_t pid)
{
    // Only the process's own windows are judged: the others' processes are
    // not looked into.
    std::vector<WindowDescription> all = list_->globalWindows();
    std::erase_if(all, [pid](const WindowDescription& w) { return w.pid != pid; });
    all = identified(std::move(all), terminalMasters_);
    // An ordinary window before a pop-up or a panel of the same app.
    for (const bool ordinaryOnly : {true, false}) {
        const auto found = std::find_if(all.begin(), all.end(), [&](const WindowDescription& w) {
            return w.pid == pid && (!ordinaryOnly || w.layer == 0);
        });
        if (found != all.end()) {
            return *found;
        }
    }
    return std::nullopt;
}

std::optional<QString> X11DesktopInspection::appID(std::int32_t pid)
{
    const std::optional<WindowDescription> window = windowOf(pid);
    return window ? window->appID : std::nullopt;
}

std::optional<QString> X11DesktopInspection::appName(std::int32_t pid)
{
    const std::optional<WindowDescription> window = windowOf(pid);
    const QString wmClass = window ? window->ownerName.value_or(QString()) : QString();
    if (wmClass.isEmpty()) {
        return std::nullopt;
    }
    // The name the desktop's menus give the app, else its window class.
    if (workspace_) {
        for (const InstalledApp& app : workspace_->applications()) {
            if (app.id.compare(wmClass, Qt::CaseInsensitive) == 0) {
                return app.name;
            }
        }
    }
    return wmClass;
}

std::optional<QString> X11DesktopInspection::appName(const QString& appID)
{
    if (workspace_) {
        for (const InstalledApp& app : workspace_->applications()) {
            if (AppIdAliases::canonical(app.id) == appID) {
                return app.name;
            }
        }
    }
    // An app the menus do not list (xedit) is named by its windows' class.
    for (const WindowDescription& window : windows()) {
        if (window.appID == appID && !window.ownerName.value_or(QString()).isEmpty()) {
            return window.ownerName;
        }
    }
    return std::nullopt;
}

void X11DesktopInspection::activate(std::int32_t pid)
{
    const std::optional<WindowDescription> window = windowOf(pid);
    if (!window || !window->number) {
        return;
    }
    const auto target = static_cast<xcb_window_t>(*window->number);
    const std::lock_guard lock(mutex_);
    xcb::Replies waited = replies(connection_);
    const std::vector<std::uint32_t> supported
        = property(connection_, waited, root_, facts_->supported, XCB_ATOM_ATOM, 4096);
    if (std::find(supported.begin(), supported.end(), facts_->activeWindow) != supported.end()) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = target;
        message.type = facts_->activeWindow;
        message.data.data32[0] = sourcePager;
        message.data.data32[1] = XCB_CURRENT_TIME;
        waited.check(
            xcb_send_event_checked(connection_, 0, root_,
                XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                reinterpret_cast<const char*>(&message)));
        return;
    }
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    // Each waited for, so its error never piles up.
    waited.check(xcb_configure_window_checked(connection_, target, XCB_CONFIG_WINDOW_STACK_MODE, &above));
    waited.check(xcb_set_input_focus_checked(connection_, XCB_INPUT_FOCUS_PARENT, target, XCB_CURRENT_TIME));
}

} // namespace nemi
