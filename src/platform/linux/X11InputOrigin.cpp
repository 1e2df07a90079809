#include "platform/linux/X11InputOrigin.h"

#include "platform/PlatformLog.h"
#include "platform/linux/X11Display.h"
#include "platform/linux/Xcb.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cstring>

namespace nemi {

namespace {

// Enough to find the event being handled among those read meanwhile.
constexpr std::size_t kept = 32;
// Once a sent event was let go unjudged, the events judged this long after
// count as sent: Qt hands over what it read in one go, so the one being
// judged may have been among those let go.
constexpr std::chrono::seconds sentFlood{1};
// A round trip to the local server takes well under this.
constexpr double serverWait = 0.25;

xcb_connection_t* qtConnection()
{
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = gui ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

std::optional<std::uint8_t> inputOpcode(xcb_connection_t* connection)
{
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection, &xcb_input_id);
    if (!input || !input->present) {
        return std::nullopt;
    }
    return input->major_opcode;
}

// The XI2 event of the extension, or none.
const xcb_ge_generic_event_t* inputEvent(const xcb_generic_event_t* event, std::uint8_t opcode)
{
    if ((event->response_type & 0x7F) != XCB_GE_GENERIC) {
        return nullptr;
    }
    const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    return generic->extension == opcode ? generic : nullptr;
}

std::uint32_t xButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::MiddleButton:
        return 2;
    case Qt::RightButton:
        return 3;
    default:
        return 0;
    }
}

} // namespace

std::unique_ptr<X11InputOrigin> X11InputOrigin::openForQt(
    const SyntheticEvents& marker, std::unique_ptr<XTestWatch> watch)
{
    xcb_connection_t* qt = qtConnection();
    const std::optional<std::uint8_t> opcode = qt ? inputOpcode(qt) : std::nullopt;
    if (!opcode) {
        qCWarning(platformLog).noquote() << "Nemi can't tell a person's input from its own:"
                                         << (qt ? QStringLiteral("the display has no XInput extension")
                                                : x11::notOnX11());
        return nullptr;
    }
    return std::unique_ptr<X11InputOrigin>(new X11InputOrigin(marker, std::move(watch), qt, *opcode));
}

X11InputOrigin::X11InputOrigin(
    const SyntheticEvents& marker, std::unique_ptr<XTestWatch> watch, xcb_connection_t* qt, std::uint8_t qtInput)
    : marker_(marker)
    , watch_(std::move(watch))
    , qt_(qt)
    , qtInput_(qtInput)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11InputOrigin::~X11InputOrigin()
{
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeNativeEventFilter(this);
    }
    keyReader_.reset();
    if (keys_) {
        xcb_disconnect(keys_);
    }
}

InputOrigin::Source X11InputOrigin::judge(const Facts& facts)
{
    if (facts.sent || facts.xtestDevice || facts.faked || facts.markerUp) {
        return Source::ours;
    }
    // Not knowing what XTest sent, nothing can be said to be a person's.
    if (!facts.deviceAndSource || facts.deviceAndSource->second == 0 || !facts.watched) {
        return Source::unknown;
    }
    return Source::person;
}

bool X11InputOrigin::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The server sets the top bit of what a program sent (XSendEvent).
    const bool sent = (event->response_type & 0x80) != 0;
    const std::uint8_t type = event->response_type & 0x7F;
    if (sent && type >= XCB_KEY_PRESS && type <= XCB_BUTTON_RELEASE) {
        // Key and button events share their first fields.
        const auto* input = reinterpret_cast<const xcb_key_press_event_t*>(event);
        if (remember(sent_,
                Seen{
                    .time = input->time,
                    .detail = input->detail,
                    .press = type == XCB_KEY_PRESS || type == XCB_BUTTON_PRESS,
                    .key = type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE,
                })) {
            sentDropped_ = std::chrono::steady_clock::now();
        }
        return false;
    }
    const xcb_ge_generic_event_t* generic = inputEvent(event, qtInput_);
    if (sent || !generic
        || (generic->event_type != XCB_INPUT_BUTTON_PRESS && generic->event_type != XCB_INPUT_BUTTON_RELEASE)) {
        return false;
    }
    // Qt hands the event over as XCB read it: the device that made it sits
    // behind the field XCB adds after the wire's first 32 bytes.
    const auto* button = reinterpret_cast<const xcb_input_button_press_event_t*>(generic);
    remember(buttons_,
        Seen{
            .time = button->time,
            .detail = button->detail,
            .press = generic->event_type == XCB_INPUT_BUTTON_PRESS,
            .device = button->deviceid,
            .source = button->sourceid,
            .markerUp = marker_.inFlight(),
        });
    return false;
}

bool X11InputOrigin::remember(std::deque<Seen>& seen, const Seen& event)
{
    seen.push_back(event);
    const bool dropped = seen.size() > kept;
    while (seen.size() > kept) {
        seen.pop_front();
    }
    return dropped;
}

bool X11InputOrigin::wasSent(std::deque<Seen>& seen, const Seen& event)
{
    const auto same = [&](const Seen& other) {
        return other.time == event.time && other.detail == event.detail && other.press == event.press;
    };
    const auto found = std::ranges::find_if(sent_, [&](const Seen& other) { return same(other) && other.key == event.key; });
    const bool flooded = sentDropped_ && std::chrono::steady_clock::now() - *sentDropped_ < sentFlood;
    if (found == sent_.end() && !flooded) {
        return false;
    }
    if (found != sent_.end()) {
        sent_.erase(found);
    }
    // A person's record of that time vouches for nothing now: the sender
    // may have copied its time.
    std::erase_if(seen, same);
    return true;
}

InputOrigin::Source X11InputOrigin::match(std::deque<Seen>& seen, const Seen& event)
{
    Facts facts{.markerUp = marker_.inFlight()};
    facts.sent = wasSent(seen, event);
    // The server made the event, and told of what led to it, before Qt had it.
    facts.watched = watch_ && watch_->catchUp();
    const auto found = std::find_if(seen.rbegin(), seen.rend(), [&](const Seen& other) {
        return other.time == event.time && other.detail == event.detail && other.press == event.press;
    });
    if (found != seen.rend()) {
        facts.deviceAndSource = std::pair(found->device, found->source);
        facts.markerUp = facts.markerUp || found->markerUp;
        if (facts.watched) {
            facts.xtestDevice = watch_->isXTestDevice(found->device) || watch_->isXTestDevice(found->source);
            facts.faked = watch_->wasFaked(
                {.device = found->source, .key = event.key, .press = event.press, .time = event.time});
        }
        // It vouches for this event alone.
        seen.erase(std::next(found).base());
    }
    return judge(facts);
}

InputOrigin::Source X11InputOrigin::ofMouse(const QMouseEvent& event)
{
    return match(buttons_,
        Seen{
            .time = static_cast<std::uint32_t>(event.timestamp()),
            .detail = xButton(event.button()),
            .press = event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick,
        });
}

InputOrigin::Source X11InputOrigin::ofKey(const QKeyEvent& event)
{
    const Seen key{
        .time = static_cast<std::uint32_t>(event.timestamp()),
        .detail = event.nativeScanCode(),
        .press = event.type() == QEvent::KeyPress,
        .key = true,
    };
    if (!watching_) {
        // No key was read, but a sent one is known all the same.
        return judge(Facts{.markerUp = marker_.inFlight(), .sent = wasSent(keyEvents_, key)});
    }
    // The server made the raw event before the key Qt got; after a round
    // trip on this connection it has been read.
    readKeys(true);
    return match(keyEvents_, key);
}

bool X11InputOrigin::openKeyConnection()
{
    if (keys_) {
        return true;
    }
    const Result<xcb::Connection> opened = xcb::connect(x11::displayName());
    if (!opened) {
        qCWarning(platformLog).noquote() << "Nemi can't watch the keyboard:" << opened.error().message;
        return false;
    }
    xcb_connection_t* connection = opened->connection;
    const std::optional<std::uint8_t> opcode = inputOpcode(connection);
    bool late = false;
    // The server sends XI2 events only to a client that said it speaks XI2.
    const auto version = opcode ? xcb::replyBy<xcb_input_xi_query_version_reply_t>(connection,
                                      xcb_input_xi_query_version(connection, 2, 2), xcb::deadlineIn(serverWait), late)
                                : nullptr;
    if (!version) {
        xcb_disconnect(connection);
        return false;
    }
    keys_ = connection;
    keysInput_ = *opcode;
    root_ = opened->screen->root;
    keyReader_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(keys_), QSocketNotifier::Read);
    QObject::connect(keyReader_.get(), &QSocketNotifier::activated, keyReader_.get(), [this] { readKeys(false); });
    return true;
}

void X11InputOrigin::watchKeys(bool on)
{
    if (on == watching_ || (on && !openKeyConnection()) || !keys_) {
        return;
    }
    xcb::selectInputEvents(keys_, root_, XCB_INPUT_DEVICE_ALL_MASTER,
        on ? XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE : 0);
    watching_ = on;
    keyEvents_.clear();
    // Keys pressed from now on are read.
    readKeys(true);
    if (!on) {
        keyEvents_.clear();
    }
}

void X11InputOrigin::readKeys(bool waitForServer)
{
    if (waitForServer) {
        bool late = false;
        xcb::replyBy<xcb_get_input_focus_reply_t>(
            keys_, xcb_get_input_focus(keys_), xcb::deadlineIn(serverWait), late);
    }
    while (xcb_generic_event_t* event = xcb_poll_for_event(keys_)) {
        const xcb_ge_generic_event_t* generic = inputEvent(event, keysInput_);
        if (watching_ && generic
            && (generic->event_type == XCB_INPUT_RAW_KEY_PRESS || generic->event_type == XCB_INPUT_RAW_KEY_RELEASE)) {
            const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(generic);
            remember(keyEvents_,
                Seen{
                    .time = raw->time,
                    .detail = raw->detail,
                    .press = generic->event_type == XCB_INPUT_RAW_KEY_PRESS,
                    .device = raw->deviceid,
                    .source = raw->sourceid,
                    .markerUp = marker_.inFlight(),
                });
        }
        std::free(event);
    }
}

} // namespace nemi
