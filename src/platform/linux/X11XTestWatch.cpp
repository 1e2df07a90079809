#include "platform/linux/X11XTestWatch.h"

#include "platform/PlatformLog.h"
#include "platform/linux/X11Display.h"
#include "platform/linux/Xcb.h"

#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <xcb/record.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace nemi {

namespace {

// A round trip to the local server takes well under this.
constexpr double serverWait = 0.25;

// RECORD's categories of intercepted data.
constexpr std::uint8_t fromClient = 1;
constexpr std::uint8_t endOfData = 5;

// XTestFakeInput carries the event as the wire has it after the request's
// four-byte header; a device event names its device in its last byte.
constexpr int eventType = 4;
constexpr int eventDevice = 4 + 31;
constexpr int fakeInputLength = 4 + 32;
// XInput's device events, counted from the extension's first event code.
constexpr int deviceKeyPress = 1;
constexpr int deviceKeyRelease = 2;
constexpr int deviceButtonPress = 3;
constexpr int deviceButtonRelease = 4;
// Core event codes end here; above come the extensions'.
constexpr int firstExtensionEvent = 64;
// Where a core request's events are kept: they name no device.
constexpr int anyDevice = -1;

// How far apart two server times are, either way round, across the clock's wrap.
std::uint32_t apart(std::uint32_t a, std::uint32_t b)
{
    return std::min(a - b, b - a);
}

bool isSlave(std::uint16_t type)
{
    return type == XCB_INPUT_DEVICE_TYPE_SLAVE_POINTER || type == XCB_INPUT_DEVICE_TYPE_SLAVE_KEYBOARD
        || type == XCB_INPUT_DEVICE_TYPE_FLOATING_SLAVE;
}

} // namespace

std::unique_ptr<X11XTestWatch> X11XTestWatch::open(const QByteArray& displayName)
{
    const auto unwatched = [](const QString& why) {
        qCWarning(platformLog).noquote() << "Nemi cannot tell other programs' input from a person's, so cards that"
                                            " need a click stay unanswered:"
                                         << why;
    };
    const Result<xcb::Connection> control = xcb::connect(displayName);
    if (!control) {
        unwatched(control.error().message);
        return nullptr;
    }
    const Result<xcb::Connection> data = xcb::connect(displayName);
    if (!data) {
        xcb_disconnect(control->connection);
        unwatched(data.error().message);
        return nullptr;
    }
    std::unique_ptr<X11XTestWatch> watch(new X11XTestWatch(control->connection, data->connection));
    if (!watch->start(control->screen->root)) {
        unwatched(QStringLiteral("the display lacks RECORD, XTEST or XInput 2, or did not answer."));
        return nullptr;
    }
    return watch;
}

std::unique_ptr<X11XTestWatch> X11XTestWatch::openForQt()
{
    Display* qt = x11::display();
    return qt ? open(DisplayString(qt)) : nullptr;
}

X11XTestWatch::X11XTestWatch(xcb_connection_t* control, xcb_connection_t* data)
    : control_(control)
    , data_(data)
{
}

X11XTestWatch::~X11XTestWatch()
{
    controlReader_.reset();
    recordReader_.reset();
    if (context_ != 0) {
        xcb_record_free_context(control_, context_);
        xcb_flush(control_);
    }
    xcb_disconnect(data_);
    xcb_disconnect(control_);
}

bool X11XTestWatch::start(std::uint32_t root)
{
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(control_, &xcb_input_id);
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(control_, &xcb_test_id);
    const xcb_query_extension_reply_t* record = xcb_get_extension_data(control_, &xcb_record_id);
    if (!input || !input->present || !xtest || !xtest->present || !record || !record->present) {
        return false;
    }
    inputOpcode_ = input->major_opcode;
    inputEvents_ = input->first_event;
    bool late = false;
    const xcb::Deadline deadline = xcb::deadlineIn(serverWait);
    // The server lists XInput 2 devices and tells of their changes only to
    // a client that said it speaks XInput 2.
    const auto inputVersion = xcb::replyBy<xcb_input_xi_query_version_reply_t>(
        control_, xcb_input_xi_query_version(control_, 2, 2), deadline, late);
    const auto recordVersion = xcb::replyBy<xcb_record_query_version_reply_t>(
        control_, xcb_record_query_version(control_, 1, 13), deadline, late);
    xtestProperty_ = xcb::atom(control_, "XTEST Device");
    if (!inputVersion || !recordVersion || xtestProperty_ == XCB_NONE) {
        return false;
    }
    // Told of changes before the devices are read: none is missed between.
    xcb::selectInputEvents(control_, root, XCB_INPUT_DEVICE_ALL, XCB_INPUT_XI_EVENT_MASK_HIERARCHY);
    if (!readDevices()) {
        return false;
    }

    context_ = xcb_generate_id(control_);
    xcb_record_range_t range{};
    range.ext_requests.major.first = range.ext_requests.major.last = xtest->major_opcode;
    range.ext_requests.minor.first = range.ext_requests.minor.last = XCB_TEST_FAKE_INPUT;
    const xcb_record_client_spec_t everyone = XCB_RECORD_CS_ALL_CLIENTS;
    if (!xcb::checkBy(control_,
            xcb_record_create_context_checked(
                control_, context_, XCB_RECORD_H_TYPE_FROM_CLIENT_TIME, 1, 1, &everyone, &range),
            xcb::deadlineIn(serverWait), late)) {
        context_ = 0;
        return false;
    }
    // The data connection does nothing else while the context is enabled:
    // its one request's replies are the recorded requests.
    recording_ = xcb_record_enable_context(data_, context_).sequence;
    xcb_flush(data_);

    controlReader_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(control_), QSocketNotifier::Read);
    QObject::connect(
        controlReader_.get(), &QSocketNotifier::activated, controlReader_.get(), [this] { readControl(); });
    recordReader_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(data_), QSocketNotifier::Read);
    QObject::connect(recordReader_.get(), &QSocketNotifier::activated, recordReader_.get(), [this] { readRecord(); });
    return true;
}

bool X11XTestWatch::readDevices()
{
    xcb::Replies replies(control_, xcb::deadlineIn(serverWait));
    const auto list = replies.get<xcb_input_xi_query_device_reply_t>(
        xcb_input_xi_query_device(control_, XCB_INPUT_DEVICE_ALL));
    if (!list) {
        return false;
    }
    std::vector<std::pair<int, xcb_input_xi_get_property_cookie_t>> asked;
    for (auto it = xcb_input_xi_query_device_infos_iterator(list.get()); it.rem > 0;
         xcb_input_xi_device_info_next(&it)) {
        if (isSlave(it.data->type)) {
            asked.emplace_back(it.data->deviceid,
                xcb_input_xi_get_property(control_, it.data->deviceid, 0, xtestProperty_, XCB_ATOM_ANY, 0, 1));
        }
    }
    std::set<int> found;
    for (const auto& [device, cookie] : asked) {
        const auto property = replies.get<xcb_input_xi_get_property_reply_t>(cookie);
        if (property && property->type != XCB_NONE) {
            found.insert(device);
        }
    }
    if (replies.late()) {
        return false;
    }
    xtestDevices_ = std::move(found);
    return true;
}

void X11XTestWatch::readControl()
{
    // A change told while the devices are read is read again.
    for (bool changed = true; changed && !broken_;) {
        changed = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(control_)) {
            const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            changed = changed
                || ((event->response_type & 0x7F) == XCB_GE_GENERIC && generic->extension == inputOpcode_
                    && generic->event_type == XCB_INPUT_HIERARCHY);
            std::free(event);
        }
        // Devices added meanwhile could not be told apart.
        broken_ = xcb_connection_has_error(control_) != 0 || (changed && !readDevices());
    }
}

void X11XTestWatch::readRecord()
{
    // Reading an event reads the socket; the replies stay for the request.
    while (xcb_generic_event_t* event = xcb_poll_for_event(data_)) {
        std::free(event);
    }
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    while (!broken_ && xcb_poll_for_reply(data_, recording_, &reply, &error) != 0) {
        const auto* recorded = static_cast<const xcb_record_enable_context_reply_t*>(reply);
        if (!recorded || recorded->category == endOfData) {
            broken_ = true;
        } else if (recorded->category == fromClient) {
            takeRecorded(xcb_record_enable_context_data(recorded), xcb_record_enable_context_data_length(recorded),
                recorded->client_swapped != 0);
        }
        std::free(reply);
        std::free(error);
        reply = nullptr;
        error = nullptr;
    }
    broken_ = broken_ || xcb_connection_has_error(data_) != 0;
}

void X11XTestWatch::takeRecorded(const std::uint8_t* data, int length, bool swapped)
{
    // Each request comes after the server's time (this connection's byte
    // order); its length in words is in the sending program's.
    int at = 0;
    while (at + 4 + 4 <= length) {
        std::uint32_t time = 0;
        std::memcpy(&time, data + at, sizeof time);
        const std::uint8_t* request = data + at + 4;
        std::uint16_t words = 0;
        std::memcpy(&words, request + 2, sizeof words);
        if (swapped) {
            words = static_cast<std::uint16_t>((words >> 8) | (words << 8));
        }
        const int size = 4 * words;
        if (size < fakeInputLength || at + 4 + size > length) {
            return;
        }
        const int type = request[eventType] & 0x7F;
        const int kind = type - inputEvents_;
        if (type >= firstExtensionEvent && kind >= deviceKeyPress && kind <= deviceButtonRelease) {
            const bool key = kind == deviceKeyPress || kind == deviceKeyRelease;
            const bool press = kind == deviceKeyPress || kind == deviceButtonPress;
            noteFaked(request[eventDevice] & 0x7F, key, press, time);
        } else if (type >= XCB_KEY_PRESS && type <= XCB_BUTTON_RELEASE) {
            // A core request goes through the XTest device of the sending
            // program's master, which may be gone, with its master, by the
            // time the event is judged.
            const bool key = type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE;
            const bool press = type == XCB_KEY_PRESS || type == XCB_BUTTON_PRESS;
            noteFaked(anyDevice, key, press, time);
        }
        at += 4 + size;
    }
}

void X11XTestWatch::noteFaked(int device, bool key, bool press, std::uint32_t time)
{
    std::erase_if(faked_, [&](const Faked& span) { return apart(span.to, time) > keptFor; });
    // A request at most `faking` after a run's last one carries the run on.
    const auto run = std::ranges::find_if(faked_, [&](const Faked& span) {
        return span.device == device && span.key == key && span.press == press && time - span.to <= faking;
    });
    if (run != faked_.end()) {
        run->to = time;
    } else {
        faked_.push_back({.device = device, .key = key, .press = press, .from = time, .to = time});
    }
}

bool X11XTestWatch::catchUp()
{
    if (broken_) {
        return false;
    }
    // Once this is answered, everything the server sent before is in.
    bool late = false;
    xcb::replyBy<xcb_get_input_focus_reply_t>(
        control_, xcb_get_input_focus(control_), xcb::deadlineIn(serverWait), late);
    if (late) {
        return false;
    }
    readControl();
    readRecord();
    return !broken_;
}

bool X11XTestWatch::isXTestDevice(int device) const
{
    return xtestDevices_.contains(device);
}

bool X11XTestWatch::wasFaked(const Input& input) const
{
    return std::ranges::any_of(faked_, [&](const Faked& span) {
        const bool during = input.time - span.from <= span.to - span.from;
        return (span.device == input.device || span.device == anyDevice) && span.key == input.key
            && span.press == input.press
            && (during || apart(input.time, span.from) <= faking || apart(input.time, span.to) <= faking);
    });
}

} // namespace nemi
