#include "platform/linux/X11TopStacking.h"

#include "platform/PlatformLog.h"
#include "platform/linux/X11Display.h"
#include "platform/linux/Xcb.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <xcb/xcbext.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace nemi {

namespace {

// The program's own unmanaged windows that are shown, bottom to top: those
// covering a whole screen (the cat's) first, so that a panel over them
// stays in sight, then the panels, then menus and tool tips.
std::vector<std::uint32_t> oursBottomToTop()
{
    const auto rank = [](const QWindow* window) {
        const Qt::WindowType type = window->type();
        if (type == Qt::Popup || type == Qt::ToolTip) {
            return 2;
        }
        return window->screen() && window->geometry() == window->screen()->geometry() ? 0 : 1;
    };
    std::vector<std::pair<int, std::uint32_t>> ours;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window->handle() && window->flags().testFlag(Qt::X11BypassWindowManagerHint)) {
            ours.emplace_back(rank(window), static_cast<std::uint32_t>(window->winId()));
        }
    }
    std::stable_sort(ours.begin(), ours.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::uint32_t> ids;
    ids.reserve(ours.size());
    for (const auto& entry : ours) {
        ids.push_back(entry.second);
    }
    return ids;
}

// Whether the event may have put a window above ours; other programs'
// unmanaged windows are noted as they come and go.
bool mayCover(const xcb_generic_event_t& event, std::unordered_set<std::uint32_t>& unmanaged)
{
    switch (event.response_type & 0x7f) {
    case XCB_CREATE_NOTIFY: {
        const auto& create = reinterpret_cast<const xcb_create_notify_event_t&>(event);
        if (create.override_redirect) {
            unmanaged.insert(create.window);
        }
        return false;
    }
    case XCB_MAP_NOTIFY: {
        const auto& map = reinterpret_cast<const xcb_map_notify_event_t&>(event);
        if (map.override_redirect) {
            unmanaged.insert(map.window);
        }
        return true;
    }
    case XCB_CONFIGURE_NOTIFY:
        return !reinterpret_cast<const xcb_configure_notify_event_t&>(event).override_redirect;
    case XCB_DESTROY_NOTIFY:
        unmanaged.erase(reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window);
        return false;
    default:
        // Among them the errors for a window of ours gone before it was
        // raised: there is nothing left to raise.
        return false;
    }
}

} // namespace

std::unique_ptr<X11TopStacking> X11TopStacking::open()
{
    if (!x11::display()) {
        return nullptr;
    }
    const Result<xcb::Connection> opened = xcb::connect(x11::displayName());
    if (!opened) {
        qCWarning(platformLog).noquote() << "Nemi's windows may end up below others:" << opened.error().message;
        return nullptr;
    }
    return std::unique_ptr<X11TopStacking>(new X11TopStacking(opened->connection, opened->screen->root));
}

X11TopStacking::X11TopStacking(xcb_connection_t* connection, std::uint32_t root)
    : connection_(connection)
    , root_(root)
    , notifier_(xcb_get_file_descriptor(connection), QSocketNotifier::Read)
{
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
    QObject::connect(&notifier_, &QSocketNotifier::activated, this, [this] { drain(); });
}

X11TopStacking::~X11TopStacking()
{
    notifier_.setEnabled(false);
    xcb_disconnect(connection_);
}

void X11TopStacking::drain()
{
    // Reading the connection for an event can take in the stack's reply, and
    // looking for the reply can take in events; what was taken in wakes the
    // notifier no more. So both are taken until a round brings neither.
    for (bool took = true; took;) {
        took = false;
        bool check = false;
        // Events the server made after it read the stack are taken after
        // its reply, as they came: another program's menu destroyed just
        // after the reading is still in the stack, and forgotten first it
        // would pass for a managed window above ours.
        std::vector<xcb::Reply<xcb_generic_event_t>> later;
        while (xcb::Reply<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
            took = true;
            if (stackAsked_ && event->full_sequence >= *stackAsked_) {
                later.push_back(std::move(event));
            } else {
                check = mayCover(*event, unmanaged_) || check;
            }
        }
        took = takeStack() || took;
        for (const xcb::Reply<xcb_generic_event_t>& event : later) {
            check = mayCover(*event, unmanaged_) || check;
        }
        while (xcb::Reply<xcb_generic_event_t> event{xcb_poll_for_queued_event(connection_)}) {
            took = true;
            check = mayCover(*event, unmanaged_) || check;
        }
        if (check) {
            askForStack();
        }
    }
}

void X11TopStacking::askForStack()
{
    if (stackAsked_) {
        // The stack on its way may predate what was just seen.
        askAgain_ = true;
        return;
    }
    if (oursBottomToTop().empty()) {
        return;
    }
    stackAsked_ = xcb_query_tree(connection_, root_).sequence;
    xcb_flush(connection_);
}

bool X11TopStacking::takeStack()
{
    if (!stackAsked_) {
        return false;
    }
    void* answer = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (xcb_poll_for_reply(connection_, *stackAsked_, &answer, &error) == 0) {
        return false;
    }
    std::free(error);
    stackAsked_.reset();
    if (const xcb::Reply<xcb_query_tree_reply_t> tree{static_cast<xcb_query_tree_reply_t*>(answer)}) {
        restackIfCovered(*tree);
    }
    if (std::exchange(askAgain_, false)) {
        askForStack();
    }
    return true;
}

void X11TopStacking::restackIfCovered(const xcb_query_tree_reply_t& tree)
{
    const std::vector<std::uint32_t> ours = oursBottomToTop();
    if (ours.empty()) {
        return;
    }
    // The root's children bottom to top; ours must come last among the
    // managed ones, in their order. Other programs' unmanaged windows are
    // passed over: they may lie anywhere.
    const xcb_window_t* children = xcb_query_tree_children(&tree);
    const int count = xcb_query_tree_children_length(&tree);
    std::size_t next = 0;
    bool covered = false;
    for (int i = 0; i < count && !covered; ++i) {
        const std::uint32_t child = children[i];
        if (next < ours.size() && child == ours[next]) {
            ++next;
        } else if (std::find(ours.begin(), ours.end(), child) != ours.end()) {
            covered = true; // one of ours out of its order
        } else if (next > 0 && !unmanaged_.contains(child)) {
            covered = true; // a managed window above one of ours
        }
    }
    if (!covered && next == ours.size()) {
        return;
    }
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    for (const std::uint32_t window : ours) {
        xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    }
    xcb_flush(connection_);
}

} // namespace nemi
