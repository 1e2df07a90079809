#include "platform/linux/X11TopStacking.h"

#include "platform/PlatformLog.h"
#include "platform/linux/X11Display.h"
#include "platform/linux/Xcb.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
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
    bool check = false;
    while (xcb::Reply<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
        switch (event->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            const auto* create = reinterpret_cast<const xcb_create_notify_event_t*>(event.get());
            if (create->override_redirect) {
                unmanaged_.insert(create->window);
            }
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            if (map->override_redirect) {
                unmanaged_.insert(map->window);
            }
            check = true;
            break;
        }
        case XCB_CONFIGURE_NOTIFY:
            check = check || !reinterpret_cast<const xcb_configure_notify_event_t*>(event.get())->override_redirect;
            break;
        case XCB_DESTROY_NOTIFY:
            unmanaged_.erase(reinterpret_cast<const xcb_destroy_notify_event_t*>(event.get())->window);
            break;
        default:
            // Among them the errors for a window of ours gone before it was
            // raised: there is nothing left to raise.
            break;
        }
    }
    if (check) {
        restackIfCovered();
    }
}

void X11TopStacking::restackIfCovered()
{
    const std::vector<std::uint32_t> ours = oursBottomToTop();
    if (ours.empty()) {
        return;
    }
    // A server that another client grabbed must not hold the GUI thread.
    bool late = false;
    const xcb::Reply<xcb_query_tree_reply_t> tree = xcb::replyBy<xcb_query_tree_reply_t>(
        connection_, xcb_query_tree(connection_, root_), xcb::deadlineIn(0.25), late);
    if (!tree) {
        return;
    }
    // The root's children bottom to top; ours must come last among the
    // managed ones, in their order. Other programs' unmanaged windows are
    // passed over: they may lie anywhere.
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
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
