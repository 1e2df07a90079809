#include "platform/linux/X11OpenApps.h"

#include "platform/PlatformLog.h"
#include "platform/linux/AppIdAliases.h"
#include "platform/linux/ProcessStart.h"
#include "platform/linux/X11WindowList.h"
#include "platform/linux/Xcb.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <limits>

namespace nemi {

namespace {

enum AtomIndex : std::size_t {
    clientList,
    supported,
    closeWindow,
    wmPid,
    windowType,
    typeNormal,
    netWmState,
    skipTaskbar,
    protocols,
    deleteWindow,
    atomCount,
};

constexpr std::array<const char*, atomCount> atomNames{
    "_NET_CLIENT_LIST",
    "_NET_SUPPORTED",
    "_NET_CLOSE_WINDOW",
    "_NET_WM_PID",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_STATE",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
};

// Enough for every state, type and protocol a window carries, and its class.
constexpr std::uint32_t listLength = 64;
constexpr std::uint32_t classLength = 256;
constexpr std::uint32_t allValues = std::numeric_limits<std::uint32_t>::max() / 4;
// EWMH: the request comes from a pager or a tool acting for the user.
constexpr std::uint32_t sourcePager = 2;

using xcb::values;

bool contains(const std::vector<std::uint32_t>& list, std::uint32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A fresh wait for each reading: a server that one client grabbed holds it
// no longer than the window list's readings.
xcb::Replies replies(xcb_connection_t* connection)
{
    return xcb::Replies(connection, xcb::deadlineIn(X11WindowList::serverWait));
}

// Sends an event and waits for the server's word on it, so its error never
// piles up and a window gone meanwhile counts as not asked.
bool sendChecked(xcb_connection_t* connection, xcb::Replies& replies, xcb_window_t to, std::uint32_t mask,
    const xcb_client_message_event_t& message)
{
    return replies.check(
        xcb_send_event_checked(connection, 0, to, mask, reinterpret_cast<const char*>(&message)));
}

} // namespace

struct X11OpenApps::Window {
    xcb_window_t id = XCB_NONE;
    std::int32_t pid = 0;
    QString wmClass;
    bool regular = false;
};

std::unique_ptr<X11OpenApps> X11OpenApps::open(const QByteArray& displayName, const Workspace* workspace)
{
    Result<xcb::NamedConnection> named = xcb::connect(displayName, atomNames);
    if (!named) {
        qCWarning(platformLog).noquote() << "Nemi can't see which apps are open:" << named.error().message;
        return nullptr;
    }
    return std::unique_ptr<X11OpenApps>(new X11OpenApps(
        named->opened.connection, named->opened.screen->root, std::move(named->atoms), workspace));
}

X11OpenApps::X11OpenApps(
    xcb_connection_t* connection, std::uint32_t root, std::vector<std::uint32_t> atoms, const Workspace* workspace)
    : connection_(connection)
    , root_(root)
    , atoms_(std::move(atoms))
    , workspace_(workspace)
{
}

X11OpenApps::~X11OpenApps()
{
    xcb_disconnect(connection_);
}

std::optional<std::vector<X11OpenApps::Window>> X11OpenApps::windows(xcb::Replies& replies)
{
    if (xcb_connection_has_error(connection_)) {
        return std::vector<Window>{};
    }
    std::vector<xcb_window_t> candidates;
    const auto list = replies.get<xcb_get_property_reply_t>(
        xcb_get_property(connection_, 0, root_, atoms_[clientList], XCB_ATOM_WINDOW, 0, allValues));
    if (list && list->type == XCB_ATOM_WINDOW && list->format == 32) {
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
        candidates.assign(ids, ids + xcb_get_property_value_length(list.get()) / 4);
    } else if (const auto tree = replies.get<xcb_query_tree_reply_t>(xcb_query_tree(connection_, root_))) {
        // No window manager: the root's own mapped windows, menus and other
        // pop-ups left out.
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        std::vector<xcb_get_window_attributes_cookie_t> asked;
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            asked.push_back(xcb_get_window_attributes(connection_, children[i]));
        }
        for (std::size_t i = 0; i < asked.size(); ++i) {
            const auto attributes = replies.get<xcb_get_window_attributes_reply_t>(asked[i]);
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && !attributes->override_redirect) {
                candidates.push_back(children[i]);
            }
        }
    }

    struct Asked {
        xcb_get_property_cookie_t pid;
        xcb_get_property_cookie_t wmClass;
        xcb_get_property_cookie_t type;
        xcb_get_property_cookie_t state;
        xcb_get_property_cookie_t transientFor;
    };
    std::vector<Asked> asked;
    for (const xcb_window_t window : candidates) {
        asked.push_back({
            xcb_get_property(connection_, 0, window, atoms_[wmPid], XCB_ATOM_CARDINAL, 0, 1),
            xcb_get_property(connection_, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, classLength),
            xcb_get_property(connection_, 0, window, atoms_[windowType], XCB_ATOM_ATOM, 0, listLength),
            xcb_get_property(connection_, 0, window, atoms_[netWmState], XCB_ATOM_ATOM, 0, listLength),
            xcb_get_property(connection_, 0, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
        });
    }
    const auto property = [&](xcb_get_property_cookie_t cookie) { return replies.get<xcb_get_property_reply_t>(cookie); };
    std::vector<Window> found;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const std::vector<std::uint32_t> pid = values(property(asked[i].pid).get(), XCB_ATOM_CARDINAL);
        const QString wmClass = xcb::windowClass(property(asked[i].wmClass).get());
        const std::vector<std::uint32_t> types = values(property(asked[i].type).get(), XCB_ATOM_ATOM);
        const std::vector<std::uint32_t> states = values(property(asked[i].state).get(), XCB_ATOM_ATOM);
        const std::vector<std::uint32_t> transientFor = values(property(asked[i].transientFor).get(), XCB_ATOM_WINDOW);
        if (pid.empty() || pid.front() == 0
            || pid.front() > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
            continue;
        }
        // A window of no type is a normal one unless it belongs to another
        // (a dialog).
        const bool normal = types.empty() ? transientFor.empty() : contains(types, atoms_[typeNormal]);
        found.push_back(
            {candidates[i], static_cast<std::int32_t>(pid.front()), wmClass, normal && !contains(states, atoms_[skipTaskbar])});
    }
    // A reading the server cut short would leave windows out.
    if (replies.late()) {
        return std::nullopt;
    }
    return found;
}

std::vector<OpenApp> X11OpenApps::list()
{
    std::vector<Window> all;
    {
        const std::lock_guard lock(mutex_);
        xcb::Replies waited = replies(connection_);
        all = windows(waited).value_or(std::vector<Window>{});
    }
    std::vector<OpenApp> apps;
    // The class an app is named by: that of its first regular window, else
    // of its first window.
    std::vector<std::pair<QString, bool>> classes;
    for (const Window& window : all) {
        const auto same = std::find_if(apps.begin(), apps.end(), [&](const OpenApp& a) { return a.pid == window.pid; });
        if (same == apps.end()) {
            apps.push_back({{}, std::nullopt, window.pid, window.regular, ProcessStart::of(window.pid)});
            classes.emplace_back(window.wmClass, window.regular);
            continue;
        }
        auto& [wmClass, fromRegular] = classes[static_cast<std::size_t>(same - apps.begin())];
        if (window.regular && !fromRegular) {
            wmClass = window.wmClass;
            fromRegular = true;
        }
        same->isRegular = same->isRegular || window.regular;
    }
    const std::vector<InstalledApp> installed = workspace_ ? workspace_->applications() : std::vector<InstalledApp>{};
    for (std::size_t i = 0; i < apps.size(); ++i) {
        const QString& wmClass = classes[i].first;
        const auto entry = std::find_if(installed.begin(), installed.end(),
            [&](const InstalledApp& app) { return app.id.compare(wmClass, Qt::CaseInsensitive) == 0; });
        apps[i].name = entry != installed.end() && !wmClass.isEmpty() ? entry->name : wmClass;
        apps[i].bundleID = AppIdAliases::bundleID(u"", wmClass);
    }
    return apps;
}

bool X11OpenApps::isSameProcess(const OpenApp& app) const
{
    const std::optional<std::uint64_t> started = ProcessStart::of(app.pid);
    return started && started == app.started;
}

bool X11OpenApps::close(const OpenApp& app)
{
    if (!isSameProcess(app)) {
        return false;
    }
    const std::lock_guard lock(mutex_);
    xcb::Replies waited = replies(connection_);
    const auto supportedCookie = xcb_get_property(connection_, 0, root_, atoms_[supported], XCB_ATOM_ATOM, 0, allValues);
    const bool viaManager = contains(
        values(waited.get<xcb_get_property_reply_t>(supportedCookie).get(), XCB_ATOM_ATOM), atoms_[closeWindow]);
    const std::optional<std::vector<Window>> all = windows(waited);
    bool asked = false;
    for (const Window& window : all.value_or(std::vector<Window>{})) {
        if (window.pid != app.pid
            || !contains(values(waited
                                    .get<xcb_get_property_reply_t>(xcb_get_property(
                                        connection_, 0, window.id, atoms_[protocols], XCB_ATOM_ATOM, 0, listLength))
                                    .get(),
                             XCB_ATOM_ATOM),
                atoms_[deleteWindow])) {
            continue;
        }
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window.id;
        if (viaManager) {
            message.type = atoms_[closeWindow];
            message.data.data32[0] = XCB_CURRENT_TIME;
            message.data.data32[1] = sourcePager;
            asked = sendChecked(connection_, waited, root_,
                        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, message)
                || asked;
        } else {
            message.type = atoms_[protocols];
            message.data.data32[0] = atoms_[deleteWindow];
            message.data.data32[1] = XCB_CURRENT_TIME;
            asked = sendChecked(connection_, waited, window.id, XCB_EVENT_MASK_NO_EVENT, message) || asked;
        }
    }
    return asked;
}

bool X11OpenApps::isOpen(const OpenApp& app)
{
    if (!isSameProcess(app)) {
        return false;
    }
    const std::lock_guard lock(mutex_);
    xcb::Replies waited = replies(connection_);
    const std::optional<std::vector<Window>> all = windows(waited);
    // A server that does not answer in time shows no app closing: one that
    // was open stays open.
    if (!all) {
        return true;
    }
    return std::any_of(all->begin(), all->end(), [&](const Window& w) { return w.pid == app.pid; });
}

} // namespace nemi
