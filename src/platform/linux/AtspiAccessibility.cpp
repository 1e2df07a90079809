#include "platform/linux/AtspiAccessibility.h"

#include "platform/linux/AtspiRoles.h"

#include <atspi/atspi.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>
#include <utility>

namespace nemi {

struct AtspiAccessibility::Library {
    std::recursive_mutex lock;
};

namespace {

using Clock = std::chrono::steady_clock;

// Walks that look for one state below an element: elements and seconds.
constexpr int searchNodes = 2000;
constexpr auto searchBudget = std::chrono::milliseconds(1000);
// The deepest a hit test goes, and the most children read of one element.
constexpr int hitTestDepth = 64;
constexpr int maxChildren = 2000;
// An empty answer this late came from an app that did not answer.
constexpr auto lateAfter = std::chrono::milliseconds(AtspiAccessibility::timeoutMs * 9 / 10);

// The actions a press is, in any case ("Press" in Qt, "click" in GTK).
const char* const pressActions[] = {"press", "click", "activate", "jump"};

// One reference to an AT-SPI object, released under the library's lock.
class AtspiElement final : public AccessibleElement {
public:
    AtspiElement(AtspiAccessible* object, std::shared_ptr<AtspiAccessibility::Library> library)
        : object_(object)
        , library_(std::move(library))
    {
    }
    ~AtspiElement() override
    {
        const std::lock_guard lock(library_->lock);
        g_object_unref(object_);
    }
    AtspiAccessible* object() const { return object_; }

private:
    AtspiAccessible* object_;
    std::shared_ptr<AtspiAccessibility::Library> library_;
};

AtspiAccessible* raw(const AXElement& element)
{
    return element ? static_cast<const AtspiElement&>(*element).object() : nullptr;
}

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
// without a main loop of ours it never hears that they changed.
bool hasState(AtspiAccessible* object, AtspiStateType state)
{
    atspi_accessible_clear_cache(object);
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

} // namespace

AtspiAccessibility::AtspiAccessibility(std::shared_ptr<DesktopInspection> desktop, std::function<bool()> isEnabled)
    : desktop_(std::move(desktop))
    , isEnabled_(std::move(isEnabled))
    , library_(std::make_shared<Library>())
{
    const std::lock_guard lock(library_->lock);
    atspi_init();
    atspi_set_timeout(timeoutMs, -1);
    // libatspi handles the messages of its connection to the accessibility
    // bus (the desktop's events, replies it waits for in the background)
    // wherever the GLib main context it is attached to runs: by default the
    // process's default context, which Qt's GUI thread runs, outside the lock
    // while another thread is inside libatspi. On a context of its own that
    // nothing runs, it handles them only inside calls made under the lock.
    // libatspi is one per process, and so is that context.
    static GMainContext* const quiet = g_main_context_new();
    atspi_set_main_context(quiet);
}

AtspiAccessibility::~AtspiAccessibility() = default;

AXAnswer<AXElement> AtspiAccessibility::elementAt(GlobalPoint point)
{
    if (!isEnabled_()) {
        return std::unexpected(AXFailure::apiDisabled);
    }
    std::optional<std::int32_t> owner;
    for (const WindowDescription& window : desktop_->windows()) {
        if (window.bounds && holds(*window.bounds, point)) {
            owner = window.pid;
            break;
        }
    }
    if (!owner) {
        return std::unexpected(AXFailure::absent);
    }
    const std::lock_guard lock(library_->lock);
    const Call call;
    const Ref app = applicationOf(*owner);
    Ref window = app ? windowAt(app.get(), point) : Ref();
    if (!window) {
        return std::unexpected(call.failure());
    }
    return std::make_shared<const AtspiElement>(deepestAt(std::move(window), point).release(), library_);
}

AXAnswer<AXElement> AtspiAccessibility::focusedElement()
{
    if (!isEnabled_()) {
        return std::unexpected(AXFailure::apiDisabled);
    }
    const auto front = desktop_->frontmostPID();
    if (!front) {
        return std::unexpected(AXFailure::absent);
    }
    const std::lock_guard lock(library_->lock);
    const Call call;
    const Ref app = applicationOf(*front);
    const Ref window = app ? activeWindow(app.get()) : Ref();
    if (!window) {
        return std::unexpected(call.failure());
    }
    Search focused = descendantIn(window.get(), ATSPI_STATE_FOCUSED);
    if (!focused.found) {
        return std::unexpected(focused.failure());
    }
    return std::make_shared<const AtspiElement>(focused.found.release(), library_);
}

AXAnswer<AXElement> AtspiAccessibility::application(std::int32_t pid)
{
    if (!isEnabled_()) {
        return std::unexpected(AXFailure::apiDisabled);
    }
    const std::lock_guard lock(library_->lock);
    const Call call;
    Ref app = applicationOf(pid);
    if (!app) {
        return std::unexpected(call.failure());
    }
    return std::make_shared<const AtspiElement>(app.release(), library_);
}

AXAnswer<QString> AtspiAccessibility::text(const AXElement& element, AXText attribute)
{
    const std::lock_guard lock(library_->lock);
    const Call call;
    QString value = textOf(raw(element), attribute);
    if (value.isEmpty()) {
        return std::unexpected(call.failure());
    }
    return value;
}

AXAnswer<AXElement> AtspiAccessibility::related(const AXElement& element, AXRelation relation)
{
    const std::lock_guard lock(library_->lock);
    const Call call;
    AtspiAccessible* object = raw(element);
    Ref found;
    // Known better than by the whole call's duration.
    std::optional<AXFailure> failure;
    switch (relation) {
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
    }
    if (!found) {
        return std::unexpected(failure.value_or(call.failure()));
    }
    return std::make_shared<const AtspiElement>(found.release(), library_);
}

AXAnswer<std::vector<AXElement>> AtspiAccessibility::relatedAll(const AXElement& element, AXRelations relation)
{
    const std::lock_guard lock(library_->lock);
    const Call call;
    AtspiAccessible* object = raw(element);
    std::vector<Ref> found;
    if (relation == AXRelations::selectedRows) {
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
        return std::unexpected(call.failure());
    }
    std::vector<AXElement> elements;
    for (Ref& each : found) {
        elements.push_back(std::make_shared<const AtspiElement>(each.release(), library_));
    }
    return elements;
}

AXAnswer<std::int32_t> AtspiAccessibility::pid(const AXElement& element)
{
    const std::lock_guard lock(library_->lock);
    const Call call;
    GError* error = nullptr;
    const guint owner = atspi_accessible_get_process_id(raw(element), &error);
    const bool failed = error != nullptr;
    g_clear_error(&error);
    if (failed || owner == 0) {
        return std::unexpected(call.failure());
    }
    return static_cast<std::int32_t>(owner);
}

AXAnswer<GlobalRect> AtspiAccessibility::frame(const AXElement& element)
{
    const std::lock_guard lock(library_->lock);
    const Call call;
    const auto found = extents(raw(element));
    if (!found) {
        return std::unexpected(call.failure());
    }
    return *found;
}

AXAnswer<void> AtspiAccessibility::press(const AXElement& element)
{
    const std::lock_guard lock(library_->lock);
    const Call call;
    AtspiAction* action = atspi_accessible_get_action_iface(raw(element));
    if (!action) {
        return std::unexpected(AXFailure::absent);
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
    if (!pressed) {
        return std::unexpected(call.failure());
    }
    return {};
}

} // namespace nemi
