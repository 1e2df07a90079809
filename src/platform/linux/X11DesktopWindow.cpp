#include "platform/linux/X11DesktopWindow.h"

#include "platform/linux/Xcb.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace nemi {

namespace {

// A desktop's client list is short; the bound keeps a broken one cheap.
constexpr std::uint32_t maxWindows = 4096;

xcb_atom_t intern(xcb_connection_t* connection, const char* name)
{
    const auto got = xcb::reply(connection,
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name), &xcb_intern_atom_reply);
    return got ? got->atom : XCB_NONE;
}

std::vector<std::uint32_t> property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    return xcb::values(connection, xcb_get_property(connection, 0, window, name, type, 0, maxWindows), type);
}

// The managed windows, else the root's children on a screen without a
// window manager.
std::vector<std::uint32_t> topLevels(xcb_connection_t* connection, xcb_window_t root)
{
    const xcb_atom_t clientList = intern(connection, "_NET_CLIENT_LIST");
    if (clientList != XCB_NONE) {
        auto listed = property(connection, root, clientList, XCB_ATOM_WINDOW);
        if (!listed.empty()) {
            return listed;
        }
    }
    const auto tree = xcb::reply(connection, xcb_query_tree(connection, root), &xcb_query_tree_reply);
    if (!tree) {
        return {};
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return {children, children + xcb_query_tree_children_length(tree.get())};
}

} // namespace

std::optional<std::int32_t> desktopWindowOwner(const QByteArray& displayName)
{
    const auto opened = xcb::connect(displayName);
    if (!opened) {
        return std::nullopt;
    }
    xcb_connection_t* connection = opened->connection;
    std::optional<std::int32_t> owner;
    const xcb_atom_t type = intern(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t desktop = intern(connection, "_NET_WM_WINDOW_TYPE_DESKTOP");
    const xcb_atom_t pid = intern(connection, "_NET_WM_PID");
    if (type != XCB_NONE && desktop != XCB_NONE && pid != XCB_NONE) {
        for (const std::uint32_t window : topLevels(connection, opened->screen->root)) {
            const auto types = property(connection, window, type, XCB_ATOM_ATOM);
            if (std::find(types.begin(), types.end(), desktop) == types.end()) {
                continue;
            }
            const auto pids = property(connection, window, pid, XCB_ATOM_CARDINAL);
            if (!pids.empty() && pids.front() != 0) {
                owner = static_cast<std::int32_t>(pids.front());
                break;
            }
        }
    }
    xcb_disconnect(connection);
    return owner;
}

} // namespace nemi
