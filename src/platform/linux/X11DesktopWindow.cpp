#include "platform/linux/X11DesktopWindow.h"

#include "platform/PlatformLog.h"
#include "platform/linux/X11WindowList.h"
#include "platform/linux/Xcb.h"

#include <algorithm>
#include <array>

namespace nemi {

namespace {

enum AtomIndex : std::size_t {
    clientList,
    windowType,
    typeDesktop,
    wmPid,
    atomCount,
};

constexpr std::array<const char*, atomCount> atomNames{
    "_NET_CLIENT_LIST",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_DESKTOP",
    "_NET_WM_PID",
};

// A desktop's client list is short; the bound keeps a broken one cheap.
constexpr std::uint32_t maxWindows = 4096;

std::vector<std::uint32_t> property(
    xcb_connection_t* connection, xcb::Replies& replies, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    return xcb::values(
        replies.get<xcb_get_property_reply_t>(xcb_get_property(connection, 0, window, name, type, 0, maxWindows)).get(),
        type);
}

// The managed windows, else the root's children on a screen without a
// window manager.
std::vector<std::uint32_t> topLevels(xcb_connection_t* connection, xcb::Replies& replies, xcb_window_t root,
    xcb_atom_t clientList)
{
    auto listed = property(connection, replies, root, clientList, XCB_ATOM_WINDOW);
    if (!listed.empty()) {
        return listed;
    }
    const auto tree = replies.get<xcb_query_tree_reply_t>(xcb_query_tree(connection, root));
    if (!tree) {
        return {};
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return {children, children + std::max(xcb_query_tree_children_length(tree.get()), 0)};
}

} // namespace

std::unique_ptr<X11DesktopWindow> X11DesktopWindow::open(const QByteArray& displayName)
{
    Result<xcb::NamedConnection> named = xcb::connect(displayName, atomNames);
    if (!named) {
        qCWarning(platformLog).noquote() << "Nemi can't find the desktop's own window:" << named.error().message;
        return nullptr;
    }
    return std::unique_ptr<X11DesktopWindow>(
        new X11DesktopWindow(named->opened.connection, named->opened.screen->root, std::move(named->atoms)));
}

X11DesktopWindow::X11DesktopWindow(xcb_connection_t* connection, std::uint32_t root, std::vector<std::uint32_t> atoms)
    : connection_(connection)
    , root_(root)
    , atoms_(std::move(atoms))
{
}

X11DesktopWindow::~X11DesktopWindow()
{
    xcb_disconnect(connection_);
}

std::optional<std::int32_t> X11DesktopWindow::owner()
{
    const std::lock_guard lock(mutex_);
    if (xcb_connection_has_error(connection_)) {
        return std::nullopt;
    }
    xcb::Replies replies(connection_, xcb::deadlineIn(X11WindowList::serverWait));
    for (const std::uint32_t window : topLevels(connection_, replies, root_, atoms_[clientList])) {
        const auto types = property(connection_, replies, window, atoms_[windowType], XCB_ATOM_ATOM);
        if (std::ranges::find(types, atoms_[typeDesktop]) == types.end()) {
            continue;
        }
        const auto pids = property(connection_, replies, window, atoms_[wmPid], XCB_ATOM_CARDINAL);
        if (!pids.empty() && pids.front() != 0) {
            return static_cast<std::int32_t>(pids.front());
        }
    }
    return std::nullopt;
}

} // namespace nemi
