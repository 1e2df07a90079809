#include "support/overlay/RawInputListener.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <gtest/gtest.h>

#include <poll.h>

#include <cstdlib>

namespace nemi::test {

RawInputListener::RawInputListener(const QByteArray& displayName, const SyntheticEvents& marker)
    : marker_(marker)
{
    int screen = 0;
    connection_ = xcb_connect(displayName.constData(), &screen);
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection_, &xcb_input_id);
    auto* version = xcb_input_xi_query_version_reply(
        connection_, xcb_input_xi_query_version(connection_, 2, 2), nullptr);
    const bool usable = !xcb_connection_has_error(connection_) && input && input->present && version;
    std::free(version);
    EXPECT_TRUE(usable) << "no XInput 2 on " << displayName.constData();
    if (!usable) {
        return;
    }
    opcode_ = input->major_opcode;
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } select{};
    select.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    select.head.mask_len = 1;
    select.mask = XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    xcb_input_xi_select_events(connection_, root, 1, &select.head);
    // Once the server has the selection, every later press reaches us.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    thread_ = std::thread([this] { listen(); });
}

RawInputListener::~RawInputListener()
{
    stopping_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    xcb_disconnect(connection_);
}

std::vector<RawInputListener::Press> RawInputListener::presses() const
{
    const std::lock_guard lock(lock_);
    return presses_;
}

void RawInputListener::listen()
{
    pollfd socket{xcb_get_file_descriptor(connection_), POLLIN, 0};
    while (!stopping_) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            if ((event->response_type & 0x7F) == XCB_GE_GENERIC && generic->extension == opcode_
                && (generic->event_type == XCB_INPUT_RAW_KEY_PRESS
                    || generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS)) {
                // Both raw kinds share the key press's layout.
                const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(generic);
                const Press press{
                    generic->event_type == XCB_INPUT_RAW_KEY_PRESS, raw->detail, raw->sourceid, marker_.inFlight()};
                const std::lock_guard lock(lock_);
                presses_.push_back(press);
            }
            std::free(event);
        }
        poll(&socket, 1, 20);
    }
}

} // namespace nemi::test
