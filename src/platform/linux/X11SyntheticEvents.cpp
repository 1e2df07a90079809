#include "platform/linux/X11SyntheticEvents.h"

#include "platform/linux/X11Display.h"
#include "platform/linux/Xcb.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>
#include <X11/Xlib.h>

#include <cmath>
#include <thread>
#include <vector>

namespace nemi {

namespace {

constexpr double serverWait = 2.0;
constexpr std::uint32_t noSymbol = 0;
constexpr std::uint32_t shiftKeysym = 0xFFE1; // Shift_L
constexpr std::uint32_t returnKeysym = 0xFF0D;
constexpr std::uint32_t tabKeysym = 0xFF09;
// Keysyms for characters beyond Latin-1.
constexpr std::uint32_t unicodeKeysyms = 0x01000000;

std::optional<SyntheticEvents::Devices> xtestDevices(xcb_connection_t* connection)
{
    bool late = false;
    const xcb::Deadline deadline = xcb::deadlineIn(serverWait);
    // The server lists XI2 devices only to a client that said it speaks XI2.
    const auto version = xcb::replyBy<xcb_input_xi_query_version_reply_t>(
        connection, xcb_input_xi_query_version(connection, 2, 2), deadline, late);
    if (!version) {
        return std::nullopt;
    }
    const auto list = xcb::replyBy<xcb_input_xi_query_device_reply_t>(
        connection, xcb_input_xi_query_device(connection, XCB_INPUT_DEVICE_ALL), deadline, late);
    if (!list) {
        return std::nullopt;
    }
    SyntheticEvents::Devices devices;
    for (auto it = xcb_input_xi_query_device_infos_iterator(list.get()); it.rem > 0;
         xcb_input_xi_device_info_next(&it)) {
        const QByteArray name(
            xcb_input_xi_device_info_name(it.data), xcb_input_xi_device_info_name_length(it.data));
        if (name == "Virtual core XTEST pointer") {
            devices.pointer = it.data->deviceid;
        } else if (name == "Virtual core XTEST keyboard") {
            devices.keyboard = it.data->deviceid;
        }
    }
    if (devices.pointer == 0 || devices.keyboard == 0) {
        return std::nullopt;
    }
    return devices;
}

} // namespace

// The keyboard mapping as the server has it now: keysyms, `width` per keycode
// from `first` on.
struct X11SyntheticEvents::Mapping {
    std::uint8_t first = 0;
    int width = 0;
    std::vector<std::uint32_t> keysyms;

    std::size_t count() const { return width > 0 ? keysyms.size() / static_cast<std::size_t>(width) : 0; }
    std::uint32_t at(std::size_t code, int level) const { return keysyms[code * width + level]; }

    // The keycode and level (0 plain, 1 with Shift) that give the keysym.
    std::optional<std::pair<std::uint8_t, int>> find(std::uint32_t keysym) const
    {
        for (const int level : {0, 1}) {
            for (std::size_t code = 0; width > level && code < count(); ++code) {
                if (at(code, level) == keysym) {
                    return std::pair(static_cast<std::uint8_t>(first + code), level);
                }
            }
        }
        return std::nullopt;
    }

    // The last keycode without any keysym.
    std::optional<std::uint8_t> spare() const
    {
        for (std::size_t code = count(); code-- > 0;) {
            bool empty = true;
            for (int level = 0; level < width; ++level) {
                empty = empty && at(code, level) == noSymbol;
            }
            if (empty) {
                return static_cast<std::uint8_t>(first + code);
            }
        }
        return std::nullopt;
    }
};

std::unique_ptr<X11SyntheticEvents> X11SyntheticEvents::open(const QByteArray& displayName)
{
    const std::optional<xcb::Connection> opened = xcb::connect(displayName);
    if (!opened) {
        return nullptr;
    }
    xcb_connection_t* connection = opened->connection;
    bool late = false;
    const auto version = xcb::replyBy<xcb_test_get_version_reply_t>(
        connection, xcb_test_get_version(connection, 2, 2), xcb::deadlineIn(serverWait), late);
    if (!version) {
        xcb_disconnect(connection);
        return nullptr;
    }
    std::unique_ptr<X11SyntheticEvents> events(new X11SyntheticEvents(connection, opened->screen->root));
    events->devices_ = xtestDevices(connection);
    return events;
}

std::unique_ptr<X11SyntheticEvents> X11SyntheticEvents::openForQt()
{
    Display* qt = x11::display();
    return qt ? open(DisplayString(qt)) : nullptr;
}

X11SyntheticEvents::X11SyntheticEvents(xcb_connection_t* connection, std::uint32_t root)
    : connection_(connection)
    , root_(root)
{
}

X11SyntheticEvents::~X11SyntheticEvents()
{
    xcb_disconnect(connection_);
}

std::uint32_t X11SyntheticEvents::keysymOf(char32_t character)
{
    if (character == U'\n' || character == U'\r') {
        return returnKeysym;
    }
    if (character == U'\t') {
        return tabKeysym;
    }
    // Latin-1's printable characters are their own keysyms.
    if ((character >= 0x20 && character <= 0x7E) || (character >= 0xA0 && character <= 0xFF)) {
        return character;
    }
    return unicodeKeysyms | static_cast<std::uint32_t>(character);
}

X11SyntheticEvents::Mapping X11SyntheticEvents::mapping()
{
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    bool late = false;
    const auto got = xcb::replyBy<xcb_get_keyboard_mapping_reply_t>(connection_,
        xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), xcb::deadlineIn(serverWait), late);
    Mapping map;
    if (!got) {
        return map;
    }
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(got.get());
    map.first = setup->min_keycode;
    map.width = got->keysyms_per_keycode;
    map.keysyms.assign(keysyms, keysyms + xcb_get_keyboard_mapping_keysyms_length(got.get()));
    return map;
}

bool X11SyntheticEvents::sync()
{
    bool late = false;
    return xcb::replyBy<xcb_get_input_focus_reply_t>(
               connection_, xcb_get_input_focus(connection_), xcb::deadlineIn(serverWait), late)
        != nullptr;
}

bool X11SyntheticEvents::post(std::uint8_t type, std::uint8_t detail, std::int16_t x, std::int16_t y)
{
    xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? root_ : XCB_NONE,
        x, y, XCB_NONE);
    lastPost_ = std::chrono::steady_clock::now().time_since_epoch().count();
    const bool sent = sync();
    // Counted from when the server has it.
    lastPost_ = std::chrono::steady_clock::now().time_since_epoch().count();
    return sent;
}

bool X11SyntheticEvents::remap(std::uint8_t keycode, std::uint32_t keysym, int width)
{
    // Both levels, so Shift held down by the model changes nothing.
    std::vector<xcb_keysym_t> row(static_cast<std::size_t>(width), noSymbol);
    if (keysym != noSymbol) {
        row[0] = keysym;
        if (width > 1) {
            row[1] = keysym;
        }
    }
    xcb_change_keyboard_mapping(connection_, 1, keycode, static_cast<std::uint8_t>(width), row.data());
    return sync();
}

bool X11SyntheticEvents::key(std::uint32_t keysym, bool press)
{
    const std::lock_guard lock(mutex_);
    const Mapping map = mapping();
    if (const auto lent = lent_.find(keysym); lent != lent_.end()) {
        if (press) {
            return post(XCB_KEY_PRESS, lent->second);
        }
        const std::uint8_t keycode = lent->second;
        lent_.erase(lent);
        const bool sent = post(XCB_KEY_RELEASE, keycode);
        std::this_thread::sleep_for(spareHold);
        return remap(keycode, noSymbol, map.width) && sent;
    }
    if (const auto found = map.find(keysym)) {
        return post(press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, found->first);
    }
    const std::optional<std::uint8_t> spare = map.spare();
    if (!press || !spare || !remap(*spare, keysym, map.width)) {
        return false;
    }
    lent_[keysym] = *spare;
    return post(XCB_KEY_PRESS, *spare);
}

bool X11SyntheticEvents::type(char32_t character)
{
    const std::uint32_t keysym = keysymOf(character);
    {
        const std::lock_guard lock(mutex_);
        const Mapping map = mapping();
        if (const auto found = map.find(keysym)) {
            const auto shift = found->second == 1 ? map.find(shiftKeysym) : std::nullopt;
            if (found->second == 1 && !shift) {
                return false;
            }
            bool sent = true;
            if (shift) {
                sent = post(XCB_KEY_PRESS, shift->first);
            }
            sent = post(XCB_KEY_PRESS, found->first) && sent;
            sent = post(XCB_KEY_RELEASE, found->first) && sent;
            if (shift) {
                sent = post(XCB_KEY_RELEASE, shift->first) && sent;
            }
            return sent;
        }
    }
    // On a spare key, lent for the press.
    return key(keysym, true) && key(keysym, false);
}

bool X11SyntheticEvents::button(int button, bool press)
{
    if (button < 1 || button > 255) {
        return false;
    }
    const std::lock_guard lock(mutex_);
    return post(press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, static_cast<std::uint8_t>(button));
}

bool X11SyntheticEvents::moveTo(GlobalPoint point)
{
    const std::lock_guard lock(mutex_);
    return post(XCB_MOTION_NOTIFY, 0, static_cast<std::int16_t>(std::lround(point.x)),
        static_cast<std::int16_t>(std::lround(point.y)));
}

bool X11SyntheticEvents::inFlight() const
{
    const auto last = std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(lastPost_.load()));
    return lastPost_.load() != 0 && std::chrono::steady_clock::now() - last < inFlightTime;
}

std::optional<SyntheticEvents::Devices> X11SyntheticEvents::devices() const
{
    return devices_;
}

} // namespace nemi
