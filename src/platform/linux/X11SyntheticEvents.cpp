#include "platform/linux/X11SyntheticEvents.h"

#include "platform/PlatformLog.h"
#include "platform/linux/X11Display.h"
#include "platform/linux/Xcb.h"

#include <X11/Xlib.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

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
    const char* const off = "Nemi can't click or type for you:";
    const Result<xcb::Connection> opened = xcb::connect(displayName);
    if (!opened) {
        qCWarning(platformLog).noquote() << off << opened.error().message;
        return nullptr;
    }
    xcb_connection_t* connection = opened->connection;
    bool late = false;
    const auto version = xcb::replyBy<xcb_test_get_version_reply_t>(
        connection, xcb_test_get_version(connection, 2, 2), xcb::deadlineIn(serverWait), late);
    if (!version) {
        xcb_disconnect(connection);
        qCWarning(platformLog).noquote() << off << xcb::displayLabel(displayName)
                                         << (late ? "did not answer in time" : "has no XTEST extension");
        return nullptr;
    }
    return std::unique_ptr<X11SyntheticEvents>(new X11SyntheticEvents(connection, opened->screen->root));
}

std::unique_ptr<X11SyntheticEvents> X11SyntheticEvents::openForQt()
{
    Display* qt = x11::display();
    if (!qt) {
        qCWarning(platformLog).noquote() << "Nemi can't click or type for you:" << x11::notOnX11();
        return nullptr;
    }
    return open(DisplayString(qt));
}

X11SyntheticEvents::X11SyntheticEvents(xcb_connection_t* connection, std::uint32_t root)
    : connection_(connection)
    , root_(root)
{
}

X11SyntheticEvents::~X11SyntheticEvents()
{
    {
        // The keyboard's mapping goes back as it was: keys still held are let
        // go first.
        const std::lock_guard lock(mutex_);
        for (auto& [keysym, lent] : lent_) {
            if (lent.down) {
                post(XCB_KEY_RELEASE, lent.keycode);
                lent.down = false;
            }
        }
        giveBack(mapping().width);
    }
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
    if (const auto lent = lent_.find(keysym); lent != lent_.end()) {
        const bool sent = post(press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, lent->second.keycode);
        lent->second.down = press;
        lent->second.used = std::chrono::steady_clock::now();
        return sent;
    }
    const Mapping map = mapping();
    if (const auto found = map.find(keysym)) {
        return post(press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, found->first);
    }
    const std::optional<std::uint8_t> spare = press ? spareFor(map) : std::nullopt;
    if (!spare || !remap(*spare, keysym, map.width)) {
        return false;
    }
    std::erase_if(lent_, [&](const auto& entry) { return entry.second.keycode == *spare; });
    const bool sent = post(XCB_KEY_PRESS, *spare);
    lent_[keysym] = Lent{*spare, true, std::chrono::steady_clock::now()};
    return sent;
}

bool X11SyntheticEvents::keyCode(std::uint8_t code, bool press)
{
    const std::lock_guard lock(mutex_);
    return post(press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code);
}

std::optional<std::uint8_t> X11SyntheticEvents::spareFor(const Mapping& map)
{
    // Lent keys have their keysym, so they are not among the free ones.
    if (const std::optional<std::uint8_t> free = map.spare()) {
        return free;
    }
    auto oldest = lent_.end();
    for (auto entry = lent_.begin(); entry != lent_.end(); ++entry) {
        if (!entry->second.down && (oldest == lent_.end() || entry->second.used < oldest->second.used)) {
            oldest = entry;
        }
    }
    return oldest == lent_.end() ? std::nullopt : std::optional(oldest->second.keycode);
}

void X11SyntheticEvents::returnSpareKeys()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        std::optional<std::chrono::steady_clock::time_point> latest;
        for (const auto& [keysym, lent] : lent_) {
            if (!lent.down && (!latest || lent.used > *latest)) {
                latest = lent.used;
            }
        }
        if (!latest) {
            return;
        }
        if (std::chrono::steady_clock::now() >= *latest + spareHold) {
            break;
        }
        // Not under the lock: the keyboard layout asks for the lent keys
        // from the GUI thread. A key used meanwhile is waited for again.
        lock.unlock();
        std::this_thread::sleep_until(*latest + spareHold);
        lock.lock();
    }
    giveBack(mapping().width);
}

void X11SyntheticEvents::giveBack(int width)
{
    for (auto entry = lent_.begin(); entry != lent_.end();) {
        if (entry->second.down) {
            ++entry;
            continue;
        }
        remap(entry->second.keycode, noSymbol, width);
        entry = lent_.erase(entry);
    }
}

std::set<std::uint8_t> X11SyntheticEvents::lentKeys() const
{
    const std::lock_guard lock(mutex_);
    std::set<std::uint8_t> keycodes;
    for (const auto& [keysym, lent] : lent_) {
        keycodes.insert(lent.keycode);
    }
    return keycodes;
}

bool X11SyntheticEvents::type(char32_t character)
{
    const std::uint32_t keysym = keysymOf(character);
    {
        const std::lock_guard lock(mutex_);
        // A lent key is pressed as lent, so it is kept as long as it is used.
        const Mapping map = lent_.contains(keysym) ? Mapping{} : mapping();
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
    // On a spare key lent to it.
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

std::optional<GlobalPoint> X11SyntheticEvents::pointer()
{
    bool late = false;
    const auto got = xcb::replyBy<xcb_query_pointer_reply_t>(
        connection_, xcb_query_pointer(connection_, root_), xcb::deadlineIn(serverWait), late);
    if (!got) {
        return std::nullopt;
    }
    return GlobalPoint{static_cast<double>(got->root_x), static_cast<double>(got->root_y)};
}

bool X11SyntheticEvents::inFlight() const
{
    const auto last = std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(lastPost_.load()));
    return lastPost_.load() != 0 && std::chrono::steady_clock::now() - last < inFlightTime;
}

} // namespace nemi
