#include "platform/linux/X11GlobalHotKeys.h"

#include "core/computer/KeyPositions.h"
#include "platform/PlatformLog.h"
#include "platform/linux/Xcb.h"

#include <xcb/xcb.h>
// The XKB protocol header names a field "explicit", which C++ reserves.
#define explicit xkbExplicit
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace nemi {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> owned(T* reply)
{
    return Reply<T>(reply, &std::free);
}

} // namespace

std::unique_ptr<X11GlobalHotKeys> X11GlobalHotKeys::open(const QByteArray& displayName)
{
    const char* const off = "Nemi's hot keys are off:";
    const Result<xcb::Connection> screen = xcb::connect(displayName);
    if (!screen) {
        qCWarning(platformLog).noquote() << off << screen.error().message;
        return nullptr;
    }
    xcb_connection_t* connection = screen->connection;
    if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr)) {
        xcb_disconnect(connection);
        qCWarning(platformLog).noquote() << off << xcb::displayLabel(displayName) << "has no keyboard extension (XKB)";
        return nullptr;
    }
    const xcb_window_t root = screen->screen->root;
    // A held key then repeats presses without releases between them, so a
    // repeat is told from a new keystroke.
    constexpr std::uint32_t detectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    owned(xcb_xkb_per_client_flags_reply(connection,
        xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, detectable, detectable, 0, 0, 0), nullptr));

    // An XKB client is told of keymap changes by XKB's own events, not the
    // core MappingNotify.
    const xcb_query_extension_reply_t* xkbExtension = xcb_get_extension_data(connection, &xcb_xkb_id);
    constexpr std::uint16_t changes = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    constexpr std::uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS
        | XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS
        | XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events(connection, XCB_XKB_ID_USE_CORE_KBD, changes, 0, changes, mapParts, mapParts, nullptr);

    const xcb_window_t messenger = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, messenger, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
        XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_flush(connection);

    xkb_context* xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!xkb) {
        xcb_disconnect(connection);
        return nullptr;
    }
    std::unique_ptr<X11GlobalHotKeys> keys(new X11GlobalHotKeys(connection, root, messenger, xkb));
    keys->xkbEvent_ = xkbExtension ? xkbExtension->first_event : 0;
    {
        const std::lock_guard guard(keys->lock_);
        keys->readMapping();
    }
    keys->listener_ = std::thread([raw = keys.get()] { raw->listen(); });
    return keys;
}

X11GlobalHotKeys::X11GlobalHotKeys(
    xcb_connection_t* connection, std::uint32_t root, std::uint32_t messenger, xkb_context* xkb)
    : connection_(connection)
    , root_(root)
    , messenger_(messenger)
    , xkb_(xkb)
{
}

X11GlobalHotKeys::~X11GlobalHotKeys()
{
    xcb_client_message_event_t stop{};
    stop.response_type = XCB_CLIENT_MESSAGE;
    stop.format = 32;
    stop.window = messenger_;
    // Without an event mask the event goes to the window's creator: us.
    xcb_send_event(connection_, 0, messenger_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&stop));
    xcb_flush(connection_);
    listener_.join();
    for (Grab& grab : grabs_) {
        release(grab);
    }
    xcb_destroy_window(connection_, messenger_);
    xcb_flush(connection_);
    xkb_context_unref(xkb_);
    xcb_disconnect(connection_);
}

bool X11GlobalHotKeys::grab(const Chord& chord, Pressed pressed)
{
    const std::lock_guard guard(lock_);
    Grab grab{chord, std::move(pressed), 0, 0, {}};
    if (!take(grab)) {
        return false;
    }
    grabs_.push_back(std::move(grab));
    return true;
}

void X11GlobalHotKeys::readMapping()
{
    masks_ = {};
    keyCodes_.clear();
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection_);
    xkb_keymap* keymap
        = device < 0 ? nullptr : xkb_x11_keymap_new_from_device(xkb_, connection_, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        return;
    }
    for (const std::uint32_t product : {GlobalHotKeys::periodKey, GlobalHotKeys::spaceKey}) {
        const char* name = KeyPositions::xkbName(static_cast<std::uint16_t>(product));
        const xkb_keycode_t code = name ? xkb_keymap_key_by_name(keymap, name) : XKB_KEYCODE_INVALID;
        if (code != XKB_KEYCODE_INVALID && code <= 255) {
            keyCodes_.emplace_back(product, static_cast<std::uint8_t>(code));
        }
    }
    const auto map = owned(xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr));
    if (map) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.get());
        const int perModifier = map->keycodes_per_modifier;
        // Shift, Lock and Control are fixed; Mod1 to Mod5 are what the map says.
        for (int modifier = 3; modifier < 8; ++modifier) {
            const auto mask = static_cast<std::uint16_t>(1U << modifier);
            for (int i = 0; i < perModifier; ++i) {
                const xcb_keycode_t code = codes[modifier * perModifier + i];
                const xkb_keysym_t* syms = nullptr;
                const int count = code == 0 ? 0 : xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &syms);
                for (int s = 0; s < count; ++s) {
                    switch (syms[s]) {
                    case XKB_KEY_Alt_L:
                    case XKB_KEY_Alt_R:
                        masks_.alt |= mask;
                        break;
                    case XKB_KEY_Super_L:
                    case XKB_KEY_Super_R:
                        masks_.super |= mask;
                        break;
                    case XKB_KEY_Num_Lock:
                        masks_.numLock |= mask;
                        break;
                    case XKB_KEY_ISO_Level3_Shift:
                    case XKB_KEY_Mode_switch:
                        masks_.altGr |= mask;
                        break;
                    default:
                        break;
                    }
                }
            }
        }
    }
    xkb_keymap_unref(keymap);
}

std::uint16_t X11GlobalHotKeys::ignoredModifiers(const Grab& grab) const
{
    std::uint16_t ignored = XCB_MOD_MASK_LOCK | masks_.numLock;
    if (grab.chord.evenWithShift) {
        ignored |= XCB_MOD_MASK_SHIFT | masks_.altGr;
    }
    // A modifier of the chord itself is never ignored, even where one key
    // gives two of them.
    return ignored & ~grab.modifiers;
}

bool X11GlobalHotKeys::take(Grab& grab)
{
    grab.states.clear();
    grab.keyCode = 0;
    for (const auto& [product, code] : keyCodes_) {
        if (product == grab.chord.keyCode) {
            grab.keyCode = code;
        }
    }
    const std::uint32_t wanted = grab.chord.modifiers;
    std::uint16_t modifiers = 0;
    const std::array<std::pair<std::uint32_t, std::uint16_t>, 4> translation{{
        {controlMask, XCB_MOD_MASK_CONTROL},
        {shiftMask, XCB_MOD_MASK_SHIFT},
        {optionMask, masks_.alt},
        {commandMask, masks_.super},
    }};
    std::uint32_t known = 0;
    for (const auto& [product, mask] : translation) {
        if ((wanted & product) != 0) {
            if (mask == 0) {
                return false; // no key gives that modifier on this keyboard
            }
            modifiers |= mask;
        }
        known |= product;
    }
    if (grab.keyCode == 0 || (wanted & ~known) != 0) {
        return false;
    }
    grab.modifiers = modifiers;

    // Every combination of the modifiers the chord ignores.
    const std::uint16_t ignored = ignoredModifiers(grab);
    std::vector<std::uint16_t> states;
    for (std::uint16_t subset = ignored;; subset = (subset - 1) & ignored) {
        states.push_back(modifiers | subset);
        if (subset == 0) {
            break;
        }
    }
    std::vector<xcb_void_cookie_t> cookies;
    for (const std::uint16_t state : states) {
        cookies.push_back(xcb_grab_key_checked(
            connection_, 0, root_, state, grab.keyCode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    bool refused = false;
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        if (xcb_generic_error_t* error = xcb_request_check(connection_, cookies[i])) {
            std::free(error);
            refused = true;
        } else {
            grab.states.push_back(states[i]);
        }
    }
    if (refused) {
        release(grab);
        return false;
    }
    return true;
}

void X11GlobalHotKeys::release(Grab& grab)
{
    for (const std::uint16_t state : grab.states) {
        xcb_ungrab_key(connection_, grab.keyCode, root_, state);
    }
    grab.states.clear();
    xcb_flush(connection_);
}

void X11GlobalHotKeys::listen()
{
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
        const auto owned = Reply<xcb_generic_event_t>(event, &std::free);
        const std::uint8_t type = event->response_type & 0x7f;
        if (xkbEvent_ != 0 && type == xkbEvent_) {
            // The XKB event's own kind follows the type byte.
            const std::uint8_t kind = reinterpret_cast<const std::uint8_t*>(event)[1];
            if (kind == XCB_XKB_NEW_KEYBOARD_NOTIFY || kind == XCB_XKB_MAP_NOTIFY) {
                mappingChanged();
            }
            continue;
        }
        switch (type) {
        case XCB_KEY_PRESS: {
            const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
            keyPressed(key->detail, key->state, key->time);
            break;
        }
        case XCB_KEY_RELEASE: {
            const std::lock_guard guard(lock_);
            down_.erase(reinterpret_cast<const xcb_key_release_event_t*>(event)->detail);
            break;
        }
        case XCB_MAPPING_NOTIFY:
            if (reinterpret_cast<const xcb_mapping_notify_event_t*>(event)->request != XCB_MAPPING_POINTER) {
                mappingChanged();
            }
            break;
        case XCB_CLIENT_MESSAGE:
            if (reinterpret_cast<const xcb_client_message_event_t*>(event)->window == messenger_) {
                return;
            }
            break;
        default:
            break;
        }
    }
}

void X11GlobalHotKeys::keyPressed(std::uint8_t keyCode, std::uint16_t state, std::uint32_t time)
{
    Pressed pressed;
    {
        const std::lock_guard guard(lock_);
        if (!down_.insert(keyCode).second) {
            return; // the key repeats while held
        }
        // Pointer buttons held meanwhile do not matter.
        const std::uint16_t keys = state & 0xff;
        for (const Grab& grab : grabs_) {
            if (!grab.states.empty() && grab.keyCode == keyCode
                && (keys & ~ignoredModifiers(grab)) == grab.modifiers) {
                pressed = grab.pressed;
                break;
            }
        }
    }
    if (pressed) {
        pressed(time);
    }
}

void X11GlobalHotKeys::mappingChanged()
{
    const std::lock_guard guard(lock_);
    const Masks masks = masks_;
    const auto keyCodes = keyCodes_;
    readMapping();
    // Keys typed on another device (XTest's among them) switch the core
    // keyboard and report a new one with the same keys; grabs stay then.
    if (masks == masks_ && keyCodes == keyCodes_) {
        return;
    }
    for (Grab& grab : grabs_) {
        release(grab);
    }
    down_.clear();
    for (Grab& grab : grabs_) {
        take(grab);
    }
}

} // namespace nemi
