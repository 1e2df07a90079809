#include "platform/linux/X11CoverWatch.h"

#include "platform/PlatformLog.h"
#include "platform/linux/X11Display.h"
#include "platform/linux/Xcb.h"

#include <algorithm>
#include <limits>

namespace nemi {

namespace {

QRect bounds(std::int16_t x, std::int16_t y, std::uint16_t width, std::uint16_t height, std::uint16_t border)
{
    return QRect(x, y, width + 2 * border, height + 2 * border);
}

} // namespace

std::unique_ptr<X11CoverWatch> X11CoverWatch::open(unsigned long window, std::function<void()> uncovered)
{
    xcb_connection_t* qt = x11::xcbConnection();
    if (!qt) {
        return nullptr;
    }
    const Result<xcb::Connection> opened = xcb::connect(x11::displayName());
    if (!opened) {
        qCWarning(platformLog).noquote() << "Nemi can't tell when a window covers its card:"
                                         << opened.error().message;
        return nullptr;
    }
    const xcb_setup_t* setup = xcb_get_setup(qt);
    auto watch = std::unique_ptr<X11CoverWatch>(new X11CoverWatch(opened->connection, opened->screen->root,
        static_cast<std::uint32_t>(window), setup->resource_id_base, setup->resource_id_mask, std::move(uncovered)));
    return watch;
}

X11CoverWatch::X11CoverWatch(xcb_connection_t* connection, std::uint32_t root, std::uint32_t window,
    std::optional<std::uint32_t> qtBase, std::uint32_t resourceMask, std::function<void()> uncovered)
    : connection_(connection)
    , root_(root)
    , window_(window)
    , qtBase_(qtBase)
    , resourceMask_(resourceMask)
    , uncovered_(std::move(uncovered))
    , notifier_(xcb_get_file_descriptor(connection), QSocketNotifier::Read)
{
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    unsigned int sequence = 0;
    if (std::optional<std::vector<Top>> read = this->read(sequence)) {
        stack_ = std::move(*read);
    }
    // What the server told before the reading is in it already.
    while (xcb::Reply<xcb_generic_event_t> event{xcb_poll_for_queued_event(connection_)}) {
        if (event->full_sequence >= sequence) {
            take(*event);
        }
    }
    QObject::connect(&notifier_, &QSocketNotifier::activated, this, [this] { drain(); });
}

X11CoverWatch::~X11CoverWatch()
{
    notifier_.setEnabled(false);
    xcb_disconnect(connection_);
}

bool X11CoverWatch::isOurs(std::uint32_t id) const
{
    return qtBase_ && (id & ~resourceMask_) == *qtBase_;
}

std::optional<std::vector<X11CoverWatch::Top>> X11CoverWatch::read(unsigned int& sequence)
{
    xcb::Replies replies(connection_, xcb::deadlineIn(serverWait));
    const xcb_query_tree_cookie_t asked = xcb_query_tree(connection_, root_);
    sequence = asked.sequence;
    const xcb::Reply<xcb_query_tree_reply_t> tree = replies.get<xcb_query_tree_reply_t>(asked);
    if (!tree) {
        return std::nullopt;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    std::vector<xcb_get_geometry_cookie_t> geometries;
    attributes.reserve(static_cast<std::size_t>(count));
    geometries.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        attributes.push_back(xcb_get_window_attributes(connection_, children[i]));
        geometries.push_back(xcb_get_geometry(connection_, children[i]));
    }
    std::vector<Top> stack;
    stack.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const auto attribute = replies.get<xcb_get_window_attributes_reply_t>(attributes[index]);
        const auto geometry = replies.get<xcb_get_geometry_reply_t>(geometries[index]);
        if (replies.late()) {
            return std::nullopt;
        }
        // Gone meanwhile.
        if (!attribute || !geometry) {
            continue;
        }
        stack.push_back(Top{children[i],
            bounds(geometry->x, geometry->y, geometry->width, geometry->height, geometry->border_width),
            attribute->map_state != XCB_MAP_STATE_UNMAPPED, isOurs(children[i])});
    }
    return stack;
}

void X11CoverWatch::drain()
{
    while (xcb::Reply<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
        take(*event);
    }
}

void X11CoverWatch::take(const xcb_generic_event_t& event)
{
    const auto find = [this](std::uint32_t id) {
        return std::ranges::find(stack_, id, &Top::id);
    };
    const auto erase = [&](std::uint32_t id) {
        if (const auto top = find(id); top != stack_.end()) {
            stack_.erase(top);
        }
    };
    switch (event.response_type & 0x7f) {
    case XCB_CREATE_NOTIFY: {
        const auto& made = reinterpret_cast<const xcb_create_notify_event_t&>(event);
        if (made.parent == root_) {
            erase(made.window);
            stack_.push_back(Top{made.window, bounds(made.x, made.y, made.width, made.height, made.border_width),
                false, isOurs(made.window)});
        }
        break;
    }
    case XCB_DESTROY_NOTIFY:
        erase(reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window);
        break;
    case XCB_MAP_NOTIFY:
        if (const auto top = find(reinterpret_cast<const xcb_map_notify_event_t&>(event).window); top != stack_.end()) {
            top->mapped = true;
        }
        break;
    case XCB_UNMAP_NOTIFY:
        if (const auto top = find(reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window);
            top != stack_.end()) {
            top->mapped = false;
        }
        break;
    case XCB_CONFIGURE_NOTIFY: {
        const auto& changed = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        const auto top = find(changed.window);
        if (changed.event != root_ || top == stack_.end()) {
            break;
        }
        Top moved = *top;
        moved.bounds = bounds(changed.x, changed.y, changed.width, changed.height, changed.border_width);
        stack_.erase(top);
        // Right above its sibling, or at the bottom.
        const auto sibling = find(changed.above_sibling);
        stack_.insert(sibling == stack_.end() ? stack_.begin() : sibling + 1, moved);
        break;
    }
    case XCB_CIRCULATE_NOTIFY: {
        const auto& circulated = reinterpret_cast<const xcb_circulate_notify_event_t&>(event);
        const auto top = find(circulated.window);
        if (circulated.event != root_ || top == stack_.end()) {
            break;
        }
        const Top moved = *top;
        stack_.erase(top);
        stack_.insert(circulated.place == XCB_PLACE_ON_TOP ? stack_.end() : stack_.begin(), moved);
        break;
    }
    case XCB_GRAVITY_NOTIFY: {
        const auto& moved = reinterpret_cast<const xcb_gravity_notify_event_t&>(event);
        if (const auto top = find(moved.window); moved.event == root_ && top != stack_.end()) {
            top->bounds.moveTo(moved.x, moved.y);
        }
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto& moved = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
        if (moved.event != root_) {
            break;
        }
        erase(moved.window);
        if (moved.parent == root_) {
            // Its size is not told; until its next change it is taken to
            // cover everything, the safe side.
            constexpr int most = std::numeric_limits<std::int16_t>::max();
            stack_.push_back(Top{moved.window, QRect(-most, -most, 2 * most, 2 * most), false, isOurs(moved.window)});
        }
        break;
    }
    default:
        // Among them the errors of requests for windows gone meanwhile.
        return;
    }
    // After each: a window may come and go within one batch.
    judge();
}

std::vector<std::uint32_t> X11CoverWatch::covering() const
{
    std::vector<std::uint32_t> over;
    const auto self = std::ranges::find(stack_, window_, &Top::id);
    if (self == stack_.end() || area_.isEmpty()) {
        return over;
    }
    const QRect area = area_.translated(self->bounds.topLeft());
    for (auto top = self + 1; top != stack_.end(); ++top) {
        if (top->mapped && !top->ours && top->bounds.intersects(area)) {
            over.push_back(top->id);
        }
    }
    return over;
}

void X11CoverWatch::judge()
{
    std::vector<std::uint32_t> now = covering();
    const bool went = std::ranges::any_of(
        covering_, [&now](std::uint32_t id) { return std::ranges::find(now, id) == now.end(); });
    covering_ = std::move(now);
    if (went) {
        uncovered_();
    }
}

void X11CoverWatch::setArea(QRect area)
{
    if (area != area_) {
        area_ = area;
        judge();
    }
}

bool X11CoverWatch::covered()
{
    unsigned int sequence = 0;
    std::optional<std::vector<Top>> read = this->read(sequence);
    // What the server told before the reading, on the kept stack; then the
    // reading, with what it told after.
    std::vector<xcb::Reply<xcb_generic_event_t>> later;
    while (xcb::Reply<xcb_generic_event_t> event{xcb_poll_for_queued_event(connection_)}) {
        if (read && event->full_sequence >= sequence) {
            later.push_back(std::move(event));
        } else {
            take(*event);
        }
    }
    if (!read) {
        return true;
    }
    stack_ = std::move(*read);
    for (const xcb::Reply<xcb_generic_event_t>& event : later) {
        take(*event);
    }
    judge();
    return !covering_.empty();
}

} // namespace nemi
