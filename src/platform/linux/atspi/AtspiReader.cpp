#include "platform/linux/atspi/AtspiReader.h"

#include "platform/linux/atspi/AtspiRoles.h"

#include <atspi/atspi.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>
#include <utility>

namespace nemi {

namespace {

using Clock = std::chrono::steady_clock;

// Walks that look for one state below an element: elements and seconds.
constexpr int searchNodes = 2000;
constexpr auto searchBudget = std::chrono::milliseconds(1000);
// The deepest a hit test goes, and the most children read of one element.
constexpr int hitTestDepth = 64;
constexpr int maxChildren = 2000;
// An empty answer this late came from an app that did not answer.
constexpr auto lateAfter = std::chrono::milliseconds(AtspiReader::timeoutMs * 9 / 10);

// The actions a press is, in any case ("Press" in Qt, "click" in GTK).
const char* const pressActions[] = {"press", "click", "activate", "jump"};

// An owned reference, released when it goes out of scope.
class Ref {
public:
    explicit Ref(AtspiAccessible* object = nullptr)
        : object_(object)
    {
    }
    Ref(Ref&& other) noexcept
        : object_(std::exchange(other.object_, nullptr))
    {
    }
    Ref& operator=(Ref&& other) noexcept
    {
        std::swap(object_, other.object_);
        return *this;
    }
    ~Ref()
    {
        if (object_) {
            g_object_unref(object_);
        }
    }
    AtspiAccessible* get() const { return object_; }
    AtspiAccessible* release() { return std::exchange(object_, nullptr); }
    explicit operator bool() const { return object_ != nullptr; }

private:
    AtspiAccessible* object_;
};

// Measures one call: an empty answer after the time-out means the app did
// not answer.
class Call {
public:
    AXFailure failure() const { return Clock::now() - start_ >= lateAfter ? AXFailure::cannotComplete : AXFailure::absent; }

private:
    Clock::time_point start_ = Clock::now();
};

QString taken(gchar* text)
{
    QString result = text ? QString::fromUtf8(text) : QString();
    g_free(text);
    return result;
}

// Asks the app afresh: libatspi keeps an object's states once read, and
// without a main loop it never hears that they changed. Only this object's
// states are forgotten (atspi_accessible_clear_cache would forget all it
// knows of the whole subtree below).
bool hasState(AtspiAccessible* object, AtspiStateType state)
{
    object->cached_properties &= ~static_cast<guint>(ATSPI_CACHE_STATES);
    AtspiStateSet* states = atspi_accessible_get_state_set(object);
    if (!states) {
        return false;
    }
    const bool has = atspi_state_set_contains(states, state);
    g_object_unref(states);
    return has;
}

std::optional<GlobalRect> extents(AtspiAccessible* object)
{
    AtspiComponent* component = atspi_accessible_get_component_iface(object);
    if (!component) {
        return std::nullopt;
    }
    GError* error = nullptr;
    AtspiRect* rect = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, &error);
    g_object_unref(component);
    g_clear_error(&error);
    if (!rect) {
        return std::nullopt;
    }
    const GlobalRect frame{double(rect->x), double(rect->y), double(rect->width), double(rect->height)};
    g_free(rect);
    if (frame.w <= 0 || frame.h <= 0) {
        return std::nullopt;
    }
    return frame;
}

AtspiRole roleOf(AtspiAccessible* object)
{
    GError* error = nullptr;
    const AtspiRole role = atspi_accessible_get_role(object, &error);
    g_clear_error(&error);
    return role;
}

Ref parentOf(AtspiAccessible* object)
{
    GError* error = nullptr;
    Ref parent(atspi_accessible_get_parent(object, &error));
    g_clear_error(&error);
    return parent;
}

std::vector<Ref> childrenOf(AtspiAccessible* object)
{
    GError* error = nullptr;
    const int count = std::min(atspi_accessible_get_child_count(object, &error), maxChildren);
    g_clear_error(&error);
    std::vector<Ref> children;
    for (int i = 0; i < count; ++i) {
        Ref child(atspi_accessible_get_child_at_index(object, i, &error));
        g_clear_error(&error);
        if (child) {
            children.push_back(std::move(child));
        }
    }
    return children;
}

// What a walk below an element found, and whether the app stopped answering
// on the way.
struct Search {
    Ref found;
    bool late = false;

    AXFailure failure() const { return late ? AXFailure::cannotComplete : AXFailure::absent; }
};

// The first element below root (root left out) in the state, breadth first,
// within the search's budgets. Each element's questions are timed on their
// own: a long walk of quick answers is no hang.
Search descendantIn(AtspiAccessible* root, AtspiStateType state)
{
    const auto deadline = Clock::now() + searchBudget;
    Search search;
    std::deque<Ref> queue;
    const auto enqueueChildren = [&](AtspiAccessible* node) {
        const Call call;
        std::vector<Ref> children = childrenOf(node);
        search.late = children.empty() && call.failure() == AXFailure::cannotComplete;
        for (Ref& child : children) {
            queue.push_back(std::move(child));
        }
    };
    enqueueChildren(root);
    for (int visited = 0; !search.late && !queue.empty() && visited < searchNodes && Clock::now() < deadline;
         ++visited) {
        Ref node = std::move(queue.front());
        queue.pop_front();
        const Call call;
        if (hasState(node.get(), state)) {
            search.found = std::move(node);
            return search;
        }
        search.late = call.failure() == AXFailure::cannotComplete;
        if (!search.late) {
            enqueueChildren(node.get());
        }
    }
    return search;
}

Ref applicationOf(std::int32_t pid)
{
    Ref desktop(atspi_get_desktop(0));
    if (!desktop) {
        return Ref();
    }
    for (Ref& app : childrenOf(desktop.get())) {
        GError* error = nullptr;
        const guint owner = atspi_accessible_get_process_id(app.get(), &error);
        g_clear_error(&error);
        if (owner == static_cast<guint>(pid)) {
            // Without a main loop of ours the cache would miss the app's
            // changes (focus, texts, children): every question asks the app,
            // but for states. Those libatspi must keep: it checks the states
            // of the objects an app announces (Firefox announces its whole
            // tree) inside its dispatch of the app's messages, and asking
            // the app there would wait forever for that very dispatch.
            // hasState asks afresh instead.
            atspi_accessible_set_cache_mask(app.get(), ATSPI_CACHE_STATES);
            return std::move(app);
        }
    }
    return Ref();
}

// The app's top-level element holding the point: the active one first.
Ref windowAt(AtspiAccessible* app, GlobalPoint point)
{
    Ref found;
    for (Ref& window : childrenOf(app)) {
        const auto frame = extents(window.get());
        if (!frame || !holds(*frame, point) || !hasState(window.get(), ATSPI_STATE_SHOWING)) {
            continue;
        }
        if (hasState(window.get(), ATSPI_STATE_ACTIVE)) {
            return std::move(window);
        }
        if (!found) {
            found = std::move(window);
        }
    }
    return found;
}

Ref deepestAt(Ref element, GlobalPoint point)
{
    for (int depth = 0; depth < hitTestDepth; ++depth) {
        AtspiComponent* component = atspi_accessible_get_component_iface(element.get());
        if (!component) {
            break;
        }
        GError* error = nullptr;
        Ref child(atspi_component_get_accessible_at_point(
            component, int(point.x), int(point.y), ATSPI_COORD_TYPE_SCREEN, &error));
        g_object_unref(component);
        g_clear_error(&error);
        if (!child || child.get() == element.get()) {
            break;
        }
        element = std::move(child);
    }
    return element;
}

Ref activeWindow(AtspiAccessible* app)
{
    for (Ref& window : childrenOf(app)) {
        if (hasState(window.get(), ATSPI_STATE_ACTIVE)) {
            return std::move(window);
        }
    }
    return Ref();
}

Ref shownWindow(AtspiAccessible* app)
{
    for (Ref& window : childrenOf(app)) {
        if (hasState(window.get(), ATSPI_STATE_SHOWING)) {
            return std::move(window);
        }
    }
    return Ref();
}

MappedRole mappedRole(AtspiAccessible* object)
{
    const AtspiRole role = roleOf(object);
    bool topLevel = false;
    if (role == ATSPI_ROLE_FILLER || role == ATSPI_ROLE_PANEL) {
        const Ref parent = parentOf(object);
        topLevel = parent && roleOf(parent.get()) == ATSPI_ROLE_APPLICATION;
    }
    return mapAtspiRole(role, topLevel);
}

QString objectAttribute(AtspiAccessible* object, const char* name)
{
    GError* error = nullptr;
    GHashTable* attributes = atspi_accessible_get_attributes(object, &error);
    g_clear_error(&error);
    if (!attributes) {
        return {};
    }
    const auto* value = static_cast<const gchar*>(g_hash_table_lookup(attributes, name));
    QString result = value ? QString::fromUtf8(value) : QString();
    g_hash_table_unref(attributes);
    return result;
}

QString wholeText(AtspiAccessible* object)
{
    AtspiText* text = atspi_accessible_get_text_iface(object);
    if (!text) {
        GError* error = nullptr;
        QString name = taken(atspi_accessible_get_name(object, &error));
        g_clear_error(&error);
        return name;
    }
    GError* error = nullptr;
    QString value = taken(atspi_text_get_text(text, 0, -1, &error));
    g_clear_error(&error);
    g_object_unref(text);
    return value;
}

QString documentURL(AtspiAccessible* object)
{
    AtspiDocument* document = atspi_accessible_get_document_iface(object);
    if (!document) {
        return {};
    }
    GError* error = nullptr;
    gchar name[] = "DocURL";
    QString url = taken(atspi_document_get_document_attribute_value(document, name, &error));
    g_clear_error(&error);
    g_object_unref(document);
    return url;
}

// Where a link goes: the first target of its hyperlink.
QString linkURL(AtspiAccessible* object)
{
    GError* error = nullptr;
    AtspiHyperlink* link = atspi_accessible_get_hyperlink(object);
    if (!link) {
        return {};
    }
    QString url = taken(atspi_hyperlink_get_uri(link, 0, &error));
    g_clear_error(&error);
    g_object_unref(link);
    return url;
}

QString textOf(AtspiAccessible* object, AXText attribute)
{
    GError* error = nullptr;
    QString text;
    switch (attribute) {
    case AXText::role:
        return mappedRole(object).role;
    case AXText::subrole:
        return mappedRole(object).subrole.value_or(QString());
    case AXText::title:
        text = taken(atspi_accessible_get_name(object, &error));
        break;
    case AXText::description:
        text = taken(atspi_accessible_get_description(object, &error));
        break;
    case AXText::placeholder:
        return objectAttribute(object, "placeholder-text");
    case AXText::help:
        // This AT-SPI has no help text.
        return {};
    case AXText::value:
        return wholeText(object);
    case AXText::url:
        return roleOf(object) == ATSPI_ROLE_LINK ? linkURL(object) : documentURL(object);
    }
    g_clear_error(&error);
    return text;
}


// Performs the action that is a press; false when it has none or it failed.
bool press(AtspiAccessible* object)
{
    AtspiAction* action = atspi_accessible_get_action_iface(object);
    if (!action) {
        return false;
    }
    GError* error = nullptr;
    const int count = atspi_action_get_n_actions(action, &error);
    g_clear_error(&error);
    bool pressed = false;
    for (int i = 0; i < count && !pressed; ++i) {
        const QString name = taken(atspi_action_get_action_name(action, i, &error));
        g_clear_error(&error);
        for (const char* known : pressActions) {
            if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) {
                pressed = atspi_action_do_action(action, i, &error);
                g_clear_error(&error);
                break;
            }
        }
    }
    g_object_unref(action);
    return pressed;
}

using axreader::ElementID;
using axreader::Op;
using axreader::Reply;
using axreader::Request;

Reply failed(AXFailure failure)
{
    Reply reply;
    reply.failure = failure;
    return reply;
}

} // namespace

AtspiReader::AtspiReader()
    // Without a bus libatspi has no connection, and every question would
    // fail deep inside it.
    : started_(atspi_init() == 0)
{
    if (started_) {
        atspi_set_timeout(timeoutMs, -1);
    }
}

AtspiReader::~AtspiReader()
{
    for (const auto& [id, object] : elements_) {
        g_object_unref(object);
    }
}

ElementID AtspiReader::keep(AtspiAccessible* object)
{
    const ElementID id = next_++;
    elements_.emplace(id, object);
    return id;
}

Reply AtspiReader::answer(const Request& request)
{
    for (const ElementID id : request.released) {
        if (const auto found = elements_.find(id); found != elements_.end()) {
            g_object_unref(found->second);
            elements_.erase(found);
        }
    }
    if (!started_) {
        return failed(AXFailure::apiDisabled);
    }
    const Call call;
    const auto elementOf = [&](Ref found) -> Reply {
        if (!found) {
            return failed(call.failure());
        }
        Reply reply;
        reply.elements.push_back(keep(found.release()));
        return reply;
    };
    switch (request.op) {
    case Op::elementAt: {
        const GlobalPoint point = request.point;
        const Ref app = applicationOf(request.pid);
        Ref window = app ? windowAt(app.get(), point) : Ref();
        return window ? elementOf(deepestAt(std::move(window), point)) : failed(call.failure());
    }
    case Op::focusedElement: {
        const Ref app = applicationOf(request.pid);
        const Ref window = app ? activeWindow(app.get()) : Ref();
        if (!window) {
            return failed(call.failure());
        }
        Search focused = descendantIn(window.get(), ATSPI_STATE_FOCUSED);
        return focused.found ? elementOf(std::move(focused.found)) : failed(focused.failure());
    }
    case Op::application:
        return elementOf(applicationOf(request.pid));
    default:
        break;
    }
    const auto found = elements_.find(request.element);
    if (found == elements_.end()) {
        return failed(AXFailure::absent);
    }
    return answerAbout(found->second, request);
}

Reply AtspiReader::answerAbout(AtspiAccessible* object, const Request& request)
{
    const Call call;
    Reply reply;
    switch (request.op) {
    case Op::text:
        if (request.attribute > static_cast<std::uint8_t>(AXText::url)) {
            return failed(AXFailure::absent);
        }
        reply.text = textOf(object, static_cast<AXText>(request.attribute));
        return reply.text.isEmpty() ? failed(call.failure()) : reply;
    case Op::related: {
        Ref found;
        // Known better than by the whole call's duration.
        std::optional<AXFailure> failure;
        switch (static_cast<AXRelation>(request.attribute)) {
        case AXRelation::parent:
            found = parentOf(object);
            // The chain ends at the application; the desktop above it is no one's.
            if (found && roleOf(found.get()) == ATSPI_ROLE_DESKTOP_FRAME) {
                found = Ref();
            }
            break;
        case AXRelation::defaultButton: {
            Search search = descendantIn(object, ATSPI_STATE_IS_DEFAULT);
            found = std::move(search.found);
            failure = search.failure();
            break;
        }
        case AXRelation::focusedWindow:
            found = activeWindow(object);
            break;
        case AXRelation::mainWindow:
            found = shownWindow(object);
            break;
        default:
            return failed(AXFailure::absent);
        }
        if (!found) {
            return failed(failure.value_or(call.failure()));
        }
        reply.elements.push_back(keep(found.release()));
        return reply;
    }
    case Op::relatedAll: {
        std::vector<Ref> found;
        if (request.attribute == static_cast<std::uint8_t>(AXRelations::selectedRows)) {
            if (AtspiSelection* selection = atspi_accessible_get_selection_iface(object)) {
                GError* error = nullptr;
                Ref first(atspi_selection_get_selected_child(selection, 0, &error));
                g_clear_error(&error);
                g_object_unref(selection);
                if (first) {
                    found.push_back(std::move(first));
                }
            }
        } else {
            found = childrenOf(object);
        }
        if (found.empty()) {
            return failed(call.failure());
        }
        for (Ref& each : found) {
            reply.elements.push_back(keep(each.release()));
        }
        return reply;
    }
    case Op::pid: {
        GError* error = nullptr;
        const guint owner = atspi_accessible_get_process_id(object, &error);
        const bool failedToRead = error != nullptr;
        g_clear_error(&error);
        if (failedToRead || owner == 0) {
            return failed(call.failure());
        }
        reply.number = static_cast<std::int32_t>(owner);
        return reply;
    }
    case Op::frame: {
        const auto frame = extents(object);
        if (!frame) {
            return failed(call.failure());
        }
        reply.rect = *frame;
        return reply;
    }
    case Op::press:
        return press(object) ? reply : failed(call.failure());
    default:
        return failed(AXFailure::absent);
    }
}

void serveReader(int socket, AtspiReader& reader)
{
    while (const std::optional<QByteArray> frame = axreader::receiveFrame(socket, std::nullopt)) {
        const std::optional<Request> request = axreader::decodeRequest(*frame);
        if (!request || !axreader::sendFrame(socket, axreader::encode(reader.answer(*request)))) {
            return;
        }
    }
}

} // namespace nemi
