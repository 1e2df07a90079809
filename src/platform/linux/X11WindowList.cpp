#include "platform/linux/X11WindowList.h"

#include "core/geometry/Coordinates.h"
#include "platform/PlatformLog.h"
#include "platform/linux/Xcb.h"

#include <QByteArrayList>
#include <QString>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <optional>

namespace nemi {

namespace {

enum AtomIndex : std::size_t {
    clientListStacking,
    currentDesktop,
    wmState,
    netWmState,
    stateHidden,
    stateFullscreen,
    stateAbove,
    frameExtents,
    wmDesktop,
    wmPid,
    wmWindowOpacity,
    wmWindowType,
    clientLeader,
    typeDesktop,
    typeDock,
    typeNormal,
    typeDialog,
    typeUtility,
    typeToolbar,
    typeSplash,
    typeMenu,
    typeDropdownMenu,
    typePopupMenu,
    typeTooltip,
    typeNotification,
    typeCombo,
    typeDnd,
    atomCount,
};

constexpr std::array<const char*, atomCount> atomNames{
    "_NET_CLIENT_LIST_STACKING",
    "_NET_CURRENT_DESKTOP",
    "WM_STATE",
    "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_STATE_ABOVE",
    "_NET_FRAME_EXTENTS",
    "_NET_WM_DESKTOP",
    "_NET_WM_PID",
    "_NET_WM_WINDOW_OPACITY",
    "_NET_WM_WINDOW_TYPE",
    "WM_CLIENT_LEADER",
    "_NET_WM_WINDOW_TYPE_DESKTOP",
    "_NET_WM_WINDOW_TYPE_DOCK",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_UTILITY",
    "_NET_WM_WINDOW_TYPE_TOOLBAR",
    "_NET_WM_WINDOW_TYPE_SPLASH",
    "_NET_WM_WINDOW_TYPE_MENU",
    "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
    "_NET_WM_WINDOW_TYPE_POPUP_MENU",
    "_NET_WM_WINDOW_TYPE_TOOLTIP",
    "_NET_WM_WINDOW_TYPE_NOTIFICATION",
    "_NET_WM_WINDOW_TYPE_COMBO",
    "_NET_WM_WINDOW_TYPE_DND",
};

// Window levels in the window server's sense: only level 0, that of ordinary
// application windows, carries the cat or covers a screen.
constexpr std::int64_t normalLayer = 0;
constexpr std::int64_t floatingLayer = 3;
constexpr std::int64_t dockLayer = 20;
constexpr std::int64_t popUpLayer = 101;

// EWMH: a window on every workspace.
constexpr std::uint32_t allDesktops = 0xFFFFFFFFu;
constexpr double opaque = 4294967295.0;
// Enough for every state and type a window carries, and its class names.
constexpr std::uint32_t listLength = 64;
constexpr std::uint32_t classLength = 256;

using xcb::Replies;
using xcb::values;

// What this connection asks the server to tell of the windows it reads: the
// root's children coming, going, moving and restacking, and the root's
// stacking list and workspace; a listed window's moves and properties; the
// windows inside a frame only gaining WM_STATE (one of them is the
// program's own picture window, which moves with every frame).
constexpr std::uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
constexpr std::uint32_t windowEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
constexpr std::uint32_t innerEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;

// A whole reading is kept at most this long (seconds), for changes no event
// tells (a window moved inside its frame by a window manager that nests two deep).
constexpr double keptReading = 1.0;

using Watched = X11WindowList::Watched;

xcb_get_property_cookie_t askProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
    std::uint32_t length = listLength)
{
    return xcb_get_property(connection, 0, window, property, XCB_ATOM_ANY, 0, length);
}

std::vector<std::uint32_t> valuesOf(Replies& replies, xcb_get_property_cookie_t cookie, xcb_atom_t type)
{
    return values(replies.get<xcb_get_property_reply_t>(cookie).get(), type);
}

std::optional<std::uint32_t> firstValue(Replies& replies, xcb_get_property_cookie_t cookie, xcb_atom_t type)
{
    const std::vector<std::uint32_t> all = valuesOf(replies, cookie, type);
    return all.empty() ? std::nullopt : std::optional(all.front());
}

bool hasProperty(Replies& replies, xcb_get_property_cookie_t cookie)
{
    const auto got = replies.get<xcb_get_property_reply_t>(cookie);
    return got && got->type != XCB_NONE;
}

std::vector<xcb_window_t> children(Replies& replies, xcb_query_tree_cookie_t cookie)
{
    const auto tree = replies.get<xcb_query_tree_reply_t>(cookie);
    if (!tree) {
        return {};
    }
    const xcb_window_t* list = xcb_query_tree_children(tree.get());
    return {list, list + std::max(xcb_query_tree_children_length(tree.get()), 0)};
}

bool contains(const std::vector<std::uint32_t>& list, std::uint32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool holdsAny(const GlobalRect& rect, const std::vector<GlobalPoint>& points)
{
    return std::any_of(points.begin(), points.end(), [&](GlobalPoint point) { return holds(rect, point); });
}

// Where a window lies on the root: its outline, border included, and the
// frame a window manager says it draws around it (left, right, top, bottom;
// empty without one).
struct Shape {
    GlobalRect outline;
    std::vector<std::uint32_t> frame;

    GlobalRect framed() const
    {
        if (frame.size() != 4) {
            return outline;
        }
        return {outline.x - frame[0], outline.y - frame[2], outline.w + frame[0] + frame[1],
            outline.h + frame[2] + frame[3]};
    }
};

// A window to read: the application's own window (which carries the
// properties) and the window whose outline it shows.
struct Candidate {
    xcb_window_t client = XCB_NONE;
    xcb_window_t outline = XCB_NONE;
    // With a window manager's list the outline is the client's, and the
    // frame around it comes from _NET_FRAME_EXTENTS.
    bool addsFrame = false;
    bool overrideRedirect = false;
    // The outline is a child of the root, whose geometry already gives its
    // place on the root: no translation is asked.
    bool topLevel = false;
};

struct ShapeRequests {
    xcb_get_geometry_cookie_t geometry;
    std::optional<xcb_translate_coordinates_cookie_t> position;
    std::optional<xcb_get_property_cookie_t> extents;
};

// What one window's record is read from.
struct Requests {
    xcb_get_window_attributes_cookie_t attributes;
    ShapeRequests shape;
    xcb_get_property_cookie_t state;
    xcb_get_property_cookie_t desktop;
    xcb_get_property_cookie_t type;
    xcb_get_property_cookie_t pid;
    xcb_get_property_cookie_t name;
    xcb_get_property_cookie_t opacity;
};

// The X server answers every request on its own, so the number of requests
// is what a reading costs: each is asked only where it tells something, and
// all of a step's requests go out before its first reply is read.
class Reader {
public:
    Reader(xcb_connection_t* connection, Replies& replies, xcb_window_t root, const std::vector<std::uint32_t>& atoms,
        Watched& watched, bool asksClientPIDs)
        : c_(connection)
        , replies_(replies)
        , root_(root)
        , atoms_(atoms)
        , watched_(watched)
        , asksClientPIDs_(asksClientPIDs)
    {
    }

    // Front to back.
    std::vector<WindowDescription> read(bool withPopUps)
    {
        const auto stackingCookie = xcb_get_property(c_, 0, root_, atoms_[clientListStacking], XCB_ATOM_WINDOW, 0,
            std::numeric_limits<std::uint32_t>::max() / 4);
        const auto desktopCookie = askProperty(c_, root_, atoms_[currentDesktop], 1);
        const auto treeCookie = xcb_query_tree(c_, root_);

        const auto stacking = replies_.get<xcb_get_property_reply_t>(stackingCookie);
        const std::optional<std::uint32_t> desktop = firstValue(replies_, desktopCookie, XCB_ATOM_CARDINAL);
        const std::vector<xcb_window_t> tops = children(replies_, treeCookie);
        std::vector<Candidate> candidates;
        if (stacking && stacking->type == XCB_ATOM_WINDOW && stacking->format == 32) {
            const auto* list = static_cast<const xcb_window_t*>(xcb_get_property_value(stacking.get()));
            const int count = xcb_get_property_value_length(stacking.get()) / 4;
            std::vector<xcb_window_t> sortedTops = tops;
            std::sort(sortedTops.begin(), sortedTops.end());
            for (int i = 0; i < count; ++i) {
                // A window manager that puts no frame around its clients
                // leaves them children of the root.
                candidates.push_back(
                    {list[i], list[i], true, false, std::binary_search(sortedTops.begin(), sortedTops.end(), list[i])});
            }
            if (withPopUps) {
                const std::vector<Candidate> popUps = overrideRedirected(askAttributes(tops));
                candidates.insert(candidates.end(), popUps.begin(), popUps.end());
            }
        } else {
            for (const xcb_window_t window : tops) {
                candidates.push_back({window, window, false, false, true});
            }
            candidates = topLevels(std::move(candidates));
        }

        std::vector<WindowDescription> windows = records(candidates, desktop);
        nameOwners(windows);
        // Both lists run from the bottom of the stack up.
        std::reverse(windows.begin(), windows.end());
        return windows;
    }

private:
    // Asks the server to tell of a window's changes, before its questions
    // go out: a change after the answers is then told.
    void watch(xcb_window_t window, std::uint32_t events)
    {
        Watched::Window& asked = watched_.windows[window];
        asked.reading = watched_.reading;
        if ((asked.events | events) != asked.events) {
            asked.events |= events;
            xcb_change_window_attributes(c_, window, XCB_CW_EVENT_MASK, &asked.events);
        }
    }

    ShapeRequests askShape(const Candidate& candidate)
    {
        return {xcb_get_geometry(c_, candidate.outline),
            candidate.topLevel ? std::nullopt
                               : std::optional(xcb_translate_coordinates(c_, candidate.outline, root_, 0, 0)),
            candidate.addsFrame ? std::optional(askProperty(c_, candidate.client, atoms_[frameExtents], 4))
                                : std::nullopt};
    }

    // Nothing when the window is gone.
    std::optional<Shape> readShape(const ShapeRequests& asked)
    {
        // Every reply is read, so none is left waiting in the connection.
        const auto geometry = replies_.get<xcb_get_geometry_reply_t>(asked.geometry);
        const auto position
            = asked.position ? replies_.get<xcb_translate_coordinates_reply_t>(*asked.position) : nullptr;
        std::vector<std::uint32_t> frame
            = asked.extents ? valuesOf(replies_, *asked.extents, XCB_ATOM_CARDINAL) : std::vector<std::uint32_t>();
        if (!geometry || (asked.position && !position)) {
            return std::nullopt;
        }
        // A top level's geometry gives its outer corner on the root; a
        // translation gives the corner of its inside, within the border.
        const double border = geometry->border_width;
        const double x = position ? position->dst_x - border : geometry->x;
        const double y = position ? position->dst_y - border : geometry->y;
        return Shape{{x, y, geometry->width + 2 * border, geometry->height + 2 * border},
            frame.size() == 4 ? std::move(frame) : std::vector<std::uint32_t>()};
    }

    // Windows whose attributes are asked, their replies not yet read.
    struct Attributes {
        std::vector<xcb_window_t> windows;
        std::vector<xcb_get_window_attributes_cookie_t> asked;
    };

    Attributes askAttributes(const std::vector<xcb_window_t>& windows)
    {
        Attributes attributes{windows, {}};
        attributes.asked.reserve(windows.size());
        for (const xcb_window_t window : windows) {
            attributes.asked.push_back(xcb_get_window_attributes(c_, window));
        }
        return attributes;
    }

    // The viewable override-redirect windows among the root's children, which
    // no window manager lists, bottom to top.
    std::vector<Candidate> overrideRedirected(const Attributes& tops)
    {
        std::vector<Candidate> popUps;
        for (std::size_t i = 0; i < tops.windows.size(); ++i) {
            const auto attributes = replies_.get<xcb_get_window_attributes_reply_t>(tops.asked[i]);
            if (attributes && attributes->override_redirect && attributes->map_state == XCB_MAP_STATE_VIEWABLE
                && attributes->_class != XCB_WINDOW_CLASS_INPUT_ONLY) {
                popUps.push_back({tops.windows[i], tops.windows[i], false, true, true});
            }
        }
        return popUps;
    }

    // Without a window manager's list: the root's viewable children, each
    // with the application window inside it. A reparenting window manager
    // puts the application's window (the one with WM_STATE) one level down
    // in its frame; without a window manager the child is the application's.
    std::vector<Candidate> topLevels(std::vector<Candidate> tops)
    {
        struct Asked {
            xcb_get_window_attributes_cookie_t attributes;
            xcb_get_property_cookie_t state;
            xcb_query_tree_cookie_t tree;
        };
        std::vector<Asked> asked;
        asked.reserve(tops.size());
        for (const Candidate& top : tops) {
            asked.push_back({xcb_get_window_attributes(c_, top.outline),
                askProperty(c_, top.outline, atoms_[wmState], 1), xcb_query_tree(c_, top.outline)});
        }
        struct Framed {
            Candidate candidate;
            std::vector<xcb_window_t> inner;
            std::vector<xcb_get_property_cookie_t> innerStates;
        };
        std::vector<Framed> framed;
        for (std::size_t i = 0; i < tops.size(); ++i) {
            const auto attributes = replies_.get<xcb_get_window_attributes_reply_t>(asked[i].attributes);
            const bool isClient = hasProperty(replies_, asked[i].state);
            std::vector<xcb_window_t> inner = children(replies_, asked[i].tree);
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE
                || attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY) {
                continue;
            }
            Framed entry{std::move(tops[i]), {}, {}};
            entry.candidate.overrideRedirect = attributes->override_redirect != 0;
            if (!isClient) {
                entry.inner = std::move(inner);
                for (const xcb_window_t window : entry.inner) {
                    watch(window, innerEvents);
                    entry.innerStates.push_back(askProperty(c_, window, atoms_[wmState], 1));
                }
            }
            framed.push_back(std::move(entry));
        }
        std::vector<Candidate> candidates;
        candidates.reserve(framed.size());
        for (Framed& entry : framed) {
            for (std::size_t i = 0; i < entry.inner.size(); ++i) {
                if (hasProperty(replies_, entry.innerStates[i]) && entry.candidate.client == entry.candidate.outline) {
                    entry.candidate.client = entry.inner[i];
                }
            }
            candidates.push_back(std::move(entry.candidate));
        }
        return candidates;
    }

    std::vector<WindowDescription> records(
        const std::vector<Candidate>& candidates, std::optional<std::uint32_t> desktop)
    {
        std::vector<Requests> asked;
        asked.reserve(candidates.size());
        for (const Candidate& candidate : candidates) {
            const xcb_window_t client = candidate.client;
            watch(client, windowEvents);
            watch(candidate.outline, windowEvents);
            asked.push_back({xcb_get_window_attributes(c_, client), askShape(candidate),
                askProperty(c_, client, atoms_[netWmState]), askProperty(c_, client, atoms_[wmDesktop], 1),
                askProperty(c_, client, atoms_[wmWindowType]), askProperty(c_, client, atoms_[wmPid], 1),
                askProperty(c_, client, XCB_ATOM_WM_CLASS, classLength),
                askProperty(c_, client, atoms_[wmWindowOpacity], 1)});
        }
        std::vector<WindowDescription> windows;
        windows.reserve(candidates.size());
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (auto record = readOne(candidates[i], asked[i], desktop)) {
                windows.push_back(std::move(*record));
            }
        }
        return windows;
    }

    std::optional<WindowDescription> readOne(
        const Candidate& candidate, const Requests& asked, std::optional<std::uint32_t> currentDesktop)
    {
        // Every reply is read, so none is left waiting in the connection.
        const auto attributes = replies_.get<xcb_get_window_attributes_reply_t>(asked.attributes);
        const std::optional<Shape> shape = readShape(asked.shape);
        const std::vector<std::uint32_t> states = valuesOf(replies_, asked.state, XCB_ATOM_ATOM);
        const std::optional<std::uint32_t> desktop = firstValue(replies_, asked.desktop, XCB_ATOM_CARDINAL);
        const std::vector<std::uint32_t> types = valuesOf(replies_, asked.type, XCB_ATOM_ATOM);
        const std::optional<std::uint32_t> pid = firstValue(replies_, asked.pid, XCB_ATOM_CARDINAL);
        const QString name = xcb::windowClass(replies_.get<xcb_get_property_reply_t>(asked.name).get());
        const std::optional<std::uint32_t> opacity = firstValue(replies_, asked.opacity, XCB_ATOM_CARDINAL);

        if (!attributes || !shape || attributes->map_state != XCB_MAP_STATE_VIEWABLE
            || attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY) {
            return std::nullopt;
        }
        // Minimised, or on another workspace the window manager keeps mapped.
        if (contains(states, atoms_[stateHidden])
            || (desktop && currentDesktop && *desktop != allDesktops && *desktop != *currentDesktop)) {
            return std::nullopt;
        }
        const std::optional<std::int64_t> layer = layerOf(candidate, types, states);
        if (!layer) {
            return std::nullopt;
        }

        WindowDescription record;
        record.number = candidate.client;
        // A full-screen window shows no frame, whatever extents are left on it.
        record.bounds = contains(states, atoms_[stateFullscreen]) ? shape->outline : shape->framed();
        record.layer = *layer;
        // Larger values are no process id.
        if (pid && *pid <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
            record.pid = static_cast<std::int32_t>(*pid);
        }
        record.alpha = opacity ? *opacity / opaque : 1.0;
        record.ownerName = name;
        return record;
    }

    // A window that does not say which process made it or which app it is
    // (Xt programs such as xedit set no _NET_WM_PID) is named by what the
    // server knows: the process behind the connection that made it, and the
    // WM_CLASS of its client leader, the window its app names itself by.
    // Asked only of such windows, after the others' replies are in.
    void nameOwners(std::vector<WindowDescription>& windows)
    {
        struct Asked {
            std::optional<xcb_res_query_client_ids_cookie_t> pid;
            std::optional<xcb_get_property_cookie_t> leader;
        };
        std::vector<Asked> asked(windows.size());
        bool any = false;
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const auto window = static_cast<xcb_window_t>(*windows[i].number);
            if (!windows[i].pid && asksClientPIDs_) {
                asked[i].pid = xcb::askClientPID(c_, window);
                any = true;
            }
            if (windows[i].ownerName.value_or(QString()).isEmpty()) {
                asked[i].leader = askProperty(c_, window, atoms_[clientLeader], 1);
                any = true;
            }
        }
        if (!any) {
            return;
        }
        std::vector<std::optional<xcb_get_property_cookie_t>> leaderClasses(windows.size());
        for (std::size_t i = 0; i < windows.size(); ++i) {
            if (asked[i].pid) {
                windows[i].pid = xcb::clientPID(replies_, *asked[i].pid);
            }
            if (asked[i].leader) {
                const std::optional<std::uint32_t> leader = firstValue(replies_, *asked[i].leader, XCB_ATOM_WINDOW);
                if (leader && *leader != XCB_NONE && *leader != *windows[i].number) {
                    leaderClasses[i] = askProperty(c_, *leader, XCB_ATOM_WM_CLASS, classLength);
                }
            }
        }
        for (std::size_t i = 0; i < windows.size(); ++i) {
            if (leaderClasses[i]) {
                windows[i].ownerName
                    = xcb::windowClass(replies_.get<xcb_get_property_reply_t>(*leaderClasses[i]).get());
            }
        }
    }

    // The window's level, judged by its type (the first one known, as EWMH
    // asks) and its states; nothing for the desktop background, which is
    // never one of the windows.
    std::optional<std::int64_t> layerOf(const Candidate& candidate, const std::vector<std::uint32_t>& types,
        const std::vector<std::uint32_t>& states) const
    {
        if (candidate.overrideRedirect) {
            return popUpLayer;
        }
        for (const std::uint32_t type : types) {
            if (type == atoms_[typeDesktop]) {
                return std::nullopt;
            }
            if (type == atoms_[typeDock]) {
                return dockLayer;
            }
            for (const AtomIndex popUp : {typeMenu, typeDropdownMenu, typePopupMenu, typeTooltip, typeNotification,
                     typeCombo, typeDnd}) {
                if (type == atoms_[popUp]) {
                    return popUpLayer;
                }
            }
            const bool ordinary = type == atoms_[typeNormal] || type == atoms_[typeDialog]
                || type == atoms_[typeUtility] || type == atoms_[typeToolbar] || type == atoms_[typeSplash];
            if (ordinary) {
                break;
            }
        }
        // A window kept above the others floats, unless it fills its screen:
        // players often keep their full-screen window above as well.
        if (contains(states, atoms_[stateAbove]) && !contains(states, atoms_[stateFullscreen])) {
            return floatingLayer;
        }
        return normalLayer;
    }

    xcb_connection_t* c_;
    Replies& replies_;
    xcb_window_t root_;
    const std::vector<std::uint32_t>& atoms_;
    Watched& watched_;
    const bool asksClientPIDs_;
};

} // namespace

std::unique_ptr<X11WindowList> X11WindowList::open(const QByteArray& displayName, std::shared_ptr<ComputerClock> clock)
{
    Result<xcb::NamedConnection> named = xcb::connect(displayName, atomNames);
    if (!named) {
        qCWarning(platformLog).noquote() << "Nemi can't see the desktop's windows:" << named.error().message;
        return nullptr;
    }
    xcb_connection_t* connection = named->opened.connection;
    const bool asksClientPIDs = xcb::answersClientPIDs(connection);
    return std::unique_ptr<X11WindowList>(new X11WindowList(
        connection, named->opened.screen->root, std::move(named->atoms), std::move(clock), asksClientPIDs));
}

X11WindowList::X11WindowList(xcb_connection_t* connection, std::uint32_t root, std::vector<std::uint32_t> atoms,
    std::shared_ptr<ComputerClock> clock, bool asksClientPIDs)
    : connection_(connection)
    , root_(root)
    , atoms_(std::move(atoms))
    , clock_(std::move(clock))
    , asksClientPIDs_(asksClientPIDs)
{
}

X11WindowList::~X11WindowList()
{
    xcb_disconnect(connection_);
}

namespace {

std::vector<WindowRecord> recordsOf(const std::vector<WindowDescription>& windows, double primaryHeight)
{
    std::vector<WindowRecord> records;
    records.reserve(windows.size());
    for (const WindowDescription& window : windows) {
        const GlobalRect& b = *window.bounds;
        records.push_back({*window.number, Coordinates::appKitRect(b.x, b.y, b.w, b.h, primaryHeight), *window.layer,
            window.pid.value_or(0), *window.alpha, *window.ownerName});
    }
    return records;
}

} // namespace

std::vector<WindowRecord> X11WindowList::windows(double primaryHeight)
{
    return recordsOf(whole(false), primaryHeight);
}

bool X11WindowList::Kept::holds(double now) const
{
    return windows && !changed && now - at < keptReading;
}

std::optional<std::vector<WindowRecord>> X11WindowList::windowsIfUnchanged(double primaryHeight)
{
    const std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock() || xcb_connection_has_error(connection_)) {
        return std::nullopt;
    }
    void* answer = nullptr;
    xcb_generic_error_t* error = nullptr;
    // Reads what the server sent so far, without waiting for more.
    const bool answered = question_ && xcb_poll_for_reply(connection_, *question_, &answer, &error) != 0;
    std::free(answer);
    std::free(error);
    if (answered) {
        question_.reset();
    }
    noteEvents();
    if (!question_) {
        ask();
    }
    const bool holds = answered && layer_.holds(clock_->now());
    return holds ? std::optional(recordsOf(*layer_.windows, primaryHeight)) : std::nullopt;
}

void X11WindowList::ask()
{
    if (question_) {
        xcb_discard_reply(connection_, *question_);
    }
    question_ = xcb_get_input_focus(connection_).sequence;
    xcb_flush(connection_);
}

std::vector<WindowDescription> X11WindowList::globalWindows()
{
    return whole(true);
}

std::vector<WindowDescription> X11WindowList::globalWindowsAt(const std::vector<GlobalPoint>& points)
{
    std::vector<WindowDescription> windows = whole(true);
    std::erase_if(windows, [&](const WindowDescription& w) { return !holdsAny(*w.bounds, points); });
    return windows;
}

std::vector<WindowDescription> X11WindowList::whole(bool withPopUps)
{
    const std::lock_guard lock(mutex_);
    if (xcb_connection_has_error(connection_)) {
        return {};
    }
    if (!watching_) {
        // From the first kept reading on, the server tells of changes.
        watching_ = true;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &rootEvents);
    }
    Kept& kept = withPopUps ? global_ : layer_;
    Replies replies(connection_, xcb::deadlineIn(serverWait));
    const double now = clock_->now();
    if (kept.holds(now)) {
        // Events come in order with replies: once this one is in, so is
        // every change the server made before it.
        replies.get<xcb_get_input_focus_reply_t>(xcb_get_input_focus(connection_));
        if (replies.late()) {
            return {};
        }
        noteEvents();
        if (!kept.changed) {
            ask();
            return *kept.windows;
        }
    }
    // Changes told from here on were made after, or while, this reading.
    noteEvents();
    kept.changed = false;
    kept.windows.reset();
    ++watched_.reading;
    std::vector<WindowDescription> windows
        = Reader(connection_, replies, root_, atoms_, watched_, asksClientPIDs_).read(withPopUps);
    if (replies.late()) {
        kept.changed = true;
        return {};
    }
    // Between them the last readings of both kinds meet every window there
    // is: those neither did are gone.
    kept.reading = watched_.reading;
    std::erase_if(watched_.windows, [&](const auto& entry) {
        return entry.second.reading != layer_.reading && entry.second.reading != global_.reading;
    });
    kept.windows = windows;
    kept.at = now;
    ask();
    return windows;
}

void X11WindowList::noteEvents()
{
    bool changed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const int kind = event->response_type & 0x7f;
        if (kind == XCB_PROPERTY_NOTIFY) {
            // Only the properties a reading looks at; a focused window's
            // user time changes with every key.
            const xcb_atom_t atom = reinterpret_cast<const xcb_property_notify_event_t*>(event)->atom;
            changed = changed || atom == XCB_ATOM_WM_CLASS
                || std::find(atoms_.begin(), atoms_.begin() + typeDesktop, atom) != atoms_.begin() + typeDesktop;
        } else {
            if (kind == XCB_DESTROY_NOTIFY) {
                watched_.windows.erase(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
            }
            // Moves, maps, restacking, and errors of windows gone.
            changed = true;
        }
        std::free(event);
    }
    layer_.changed = layer_.changed || changed;
    global_.changed = global_.changed || changed;
}

} // namespace nemi
