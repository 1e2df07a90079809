#include "support/overlay/ClipboardClient.h"

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace nemi::test {

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    auto* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return found;
}

} // namespace

ClipboardClient::ClipboardClient(const QByteArray& displayName)
{
    int screen = 0;
    connection_ = xcb_connect(displayName.constData(), &screen);
    EXPECT_FALSE(xcb_connection_has_error(connection_)) << displayName.constData();
    if (xcb_connection_has_error(connection_)) {
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    window_ = xcb_generate_id(connection_);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
        XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    clipboard_ = atom(connection_, "CLIPBOARD");
    utf8_ = atom(connection_, "UTF8_STRING");
    targets_ = atom(connection_, "TARGETS");
    property_ = atom(connection_, "NEMI_TEST_PASTED");
    thread_ = std::thread([this] { serve(); });
}

ClipboardClient::~ClipboardClient()
{
    stopping_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    xcb_disconnect(connection_);
}

void ClipboardClient::copy(const QByteArray& text)
{
    {
        const std::lock_guard lock(lock_);
        owned_ = text;
    }
    xcb_set_selection_owner(connection_, window_, clipboard_, XCB_CURRENT_TIME);
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

std::optional<QByteArray> ClipboardClient::paste(int timeoutMs)
{
    return convert(utf8_, timeoutMs);
}

std::optional<QByteArrayList> ClipboardClient::targets(int timeoutMs)
{
    const std::optional<QByteArray> atoms = convert(targets_, timeoutMs);
    if (!atoms) {
        return std::nullopt;
    }
    QByteArrayList names;
    for (qsizetype at = 0; at + 4 <= atoms->size(); at += 4) {
        xcb_atom_t value = 0;
        std::memcpy(&value, atoms->constData() + at, 4);
        auto* name = xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, value), nullptr);
        if (name) {
            names.append(QByteArray(xcb_get_atom_name_name(name), xcb_get_atom_name_name_length(name)));
        }
        std::free(name);
    }
    return names;
}

std::optional<QByteArray> ClipboardClient::convert(std::uint32_t target, int timeoutMs)
{
    std::unique_lock lock(lock_);
    converting_ = true;
    result_.reset();
    xcb_convert_selection(connection_, window_, clipboard_, target, property_, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    converted_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !converting_; });
    converting_ = false;
    return result_;
}

void ClipboardClient::answer(const void* event)
{
    const auto* request = static_cast<const xcb_selection_request_event_t*>(event);
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request->time;
    notify.requestor = request->requestor;
    notify.selection = request->selection;
    notify.target = request->target;
    notify.property = XCB_ATOM_NONE;
    std::optional<QByteArray> text;
    {
        const std::lock_guard lock(lock_);
        text = owned_;
    }
    if (text && request->target == targets_) {
        const xcb_atom_t offered[] = {targets_, utf8_};
        xcb_change_property(
            connection_, XCB_PROP_MODE_REPLACE, request->requestor, request->property, XCB_ATOM_ATOM, 32, 2, offered);
        notify.property = request->property;
    } else if (text && request->target == utf8_) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request->requestor, request->property, utf8_, 8,
            static_cast<std::uint32_t>(text->size()), text->constData());
        notify.property = request->property;
    }
    xcb_send_event(connection_, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    xcb_flush(connection_);
}

void ClipboardClient::serve()
{
    pollfd socket{xcb_get_file_descriptor(connection_), POLLIN, 0};
    while (!stopping_) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            switch (event->response_type & 0x7F) {
            case XCB_SELECTION_REQUEST:
                answer(event);
                break;
            case XCB_SELECTION_CLEAR: {
                const std::lock_guard lock(lock_);
                owned_.reset();
                break;
            }
            case XCB_SELECTION_NOTIFY: {
                const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
                std::optional<QByteArray> value;
                if (notify->property != XCB_ATOM_NONE) {
                    auto* got = xcb_get_property_reply(connection_,
                        xcb_get_property(connection_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
                        nullptr);
                    if (got) {
                        const int length = xcb_get_property_value_length(got);
                        value = QByteArray(static_cast<const char*>(xcb_get_property_value(got)), length);
                    }
                    std::free(got);
                }
                {
                    const std::lock_guard lock(lock_);
                    result_ = std::move(value);
                    converting_ = false;
                }
                converted_.notify_all();
                break;
            }
            default:
                break;
            }
            std::free(event);
        }
        poll(&socket, 1, 20);
    }
}

} // namespace nemi::test
