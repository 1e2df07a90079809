#include "platform/linux/SystemKeyboardLayout.h"

#include "core/computer/KeyPositions.h"
#include "platform/PlatformLog.h"
#include "platform/linux/X11Display.h"
#include "platform/linux/Xcb.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
// The XKB protocol header names a field "explicit", which C++ reserves.
#define explicit xkbExplicit
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

namespace nemi {

namespace {

struct StateFree {
    void operator()(xkb_state* state) const { xkb_state_unref(state); }
};
using State = std::unique_ptr<xkb_state, StateFree>;

struct KeymapFree {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
using Keymap = std::unique_ptr<xkb_keymap, KeymapFree>;

// A key that gives the keysym plainly in the layout.
std::optional<xkb_keycode_t> keyGiving(xkb_keymap* keymap, std::uint32_t layout, xkb_keysym_t wanted)
{
    for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap); key <= xkb_keymap_max_keycode(keymap); ++key) {
        const xkb_keysym_t* syms = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(keymap, key, layout, 0, &syms);
        if (count == 1 && syms[0] == wanted) {
            return key;
        }
    }
    return std::nullopt;
}

// The modifiers that a key, pressed on its own, holds.
xkb_mod_mask_t modifiersOf(xkb_keymap* keymap, xkb_keycode_t key)
{
    const State state(xkb_state_new(keymap));
    if (!state) {
        return 0;
    }
    xkb_state_update_key(state.get(), key, XKB_KEY_DOWN);
    return xkb_state_serialize_mods(state.get(), XKB_STATE_MODS_DEPRESSED);
}

bool isDeadKey(xkb_keysym_t sym)
{
    return sym >= XKB_KEY_dead_grave && sym <= XKB_KEY_dead_greek;
}

} // namespace

SystemKeyboardLayout::Reading SystemKeyboardLayout::read(
    xkb_keymap* keymap, std::uint32_t layout, const std::set<std::uint8_t>& lent)
{
    Reading reading;
    for (std::uint16_t code = 0; code < reading.keyCodes.size(); ++code) {
        const char* name = KeyPositions::xkbName(code);
        const xkb_keycode_t key = name ? xkb_keymap_key_by_name(keymap, name) : XKB_KEYCODE_INVALID;
        if (key != XKB_KEYCODE_INVALID && key <= 255) {
            reading.keyCodes[code] = static_cast<std::uint8_t>(key);
        }
    }

    // One state per combination of shift and the third level, in the layout.
    const xkb_mod_index_t shiftIndex = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
    const xkb_mod_mask_t shift = shiftIndex == XKB_MOD_INVALID ? 0 : xkb_mod_mask_t{1} << shiftIndex;
    const std::optional<xkb_keycode_t> levelThreeKey = keyGiving(keymap, layout, XKB_KEY_ISO_Level3_Shift);
    const xkb_mod_mask_t levelThree = levelThreeKey ? modifiersOf(keymap, *levelThreeKey) : 0;
    State states[2][2];
    for (const bool withShift : {false, true}) {
        for (const bool withLevelThree : {false, true}) {
            State& state = states[withShift][withLevelThree];
            state.reset(xkb_state_new(keymap));
            if (state) {
                xkb_state_update_mask(
                    state.get(), (withShift ? shift : 0) | (withLevelThree ? levelThree : 0), 0, 0, 0, 0, layout);
            }
        }
    }

    reading.table = LayoutTable::build([&](std::uint16_t code, bool withShift, bool alt) -> std::optional<QString> {
        const std::optional<std::uint8_t> key = reading.keyCodes[code];
        const State& state = states[withShift][alt];
        if (!key || lent.contains(*key) || !state || (withShift && shift == 0) || (alt && levelThree == 0)) {
            return std::nullopt;
        }
        const xkb_keysym_t sym = xkb_state_key_get_one_sym(state.get(), *key);
        const char32_t character = isDeadKey(sym) ? 0 : xkb_keysym_to_utf32(sym);
        if (character == 0) {
            return std::nullopt;
        }
        return QString::fromUcs4(&character, 1);
    });
    return reading;
}

std::shared_ptr<SystemKeyboardLayout> SystemKeyboardLayout::openForQt(std::shared_ptr<const SyntheticEvents> lent)
{
    // Typing then goes by the US layout, whatever the keyboard's is.
    const char* const off = "Nemi can't read your keyboard layout:";
    const QByteArray displayName = x11::displayName();
    xcb_connection_t* connection = nullptr;
    if (const Result<xcb::Connection> opened = xcb::connect(displayName); opened) {
        connection = opened->connection;
    } else {
        qCWarning(platformLog).noquote() << off << opened.error().message;
    }
    std::uint8_t xkbEvent = 0;
    if (connection
        && !xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &xkbEvent, nullptr)) {
        qCWarning(platformLog).noquote() << off << xcb::displayLabel(displayName) << "has no keyboard extension (XKB)";
        xcb_disconnect(connection);
        connection = nullptr;
    }
    xkb_context* context = connection ? xkb_context_new(XKB_CONTEXT_NO_FLAGS) : nullptr;
    if (connection && !context) {
        qCWarning(platformLog).noquote() << off << "xkbcommon could not start";
        xcb_disconnect(connection);
        connection = nullptr;
    }
    std::shared_ptr<SystemKeyboardLayout> layout(
        new SystemKeyboardLayout(std::move(lent), connection, context, xkbEvent));
    if (!connection) {
        return layout;
    }
    // A new keymap, a changed one, or another of its layouts taken up.
    constexpr std::uint16_t kinds = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY
        | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    constexpr std::uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS
        | XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS
        | XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.affectState = XCB_XKB_STATE_PART_GROUP_STATE;
    details.stateDetails = XCB_XKB_STATE_PART_GROUP_STATE;
    xcb_xkb_select_events_aux(connection, XCB_XKB_ID_USE_CORE_KBD, kinds, 0, 0, mapParts, mapParts, &details);
    xcb_flush(connection);
    // Read after the events are selected, so no change in between is missed.
    layout->reread();
    layout->drain();
    layout->notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection), QSocketNotifier::Read);
    QObject::connect(
        layout->notifier_.get(), &QSocketNotifier::activated, layout.get(), [raw = layout.get()] { raw->drain(); });
    return layout;
}

SystemKeyboardLayout::SystemKeyboardLayout(std::shared_ptr<const SyntheticEvents> lent, xcb_connection_t* connection,
    xkb_context* context, std::uint8_t xkbEvent)
    : lent_(std::move(lent))
    , connection_(connection)
    , context_(context)
    , xkbEvent_(xkbEvent)
{
}

SystemKeyboardLayout::~SystemKeyboardLayout()
{
    notifier_.reset();
    if (context_) {
        xkb_context_unref(context_);
    }
    if (connection_) {
        xcb_disconnect(connection_);
    }
}

std::optional<LayoutKeystroke> SystemKeyboardLayout::keystroke(const QString& character) const
{
    const std::lock_guard lock(lock_);
    return LayoutTable::keystroke(reading_ ? reading_->table : LayoutTable::Table(), character);
}

std::optional<std::uint8_t> SystemKeyboardLayout::keyCode(std::uint16_t code) const
{
    const std::lock_guard lock(lock_);
    return reading_ && code < reading_->keyCodes.size() ? reading_->keyCodes[code] : std::nullopt;
}

void SystemKeyboardLayout::reread()
{
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection_);
    const Keymap keymap(device < 0
            ? nullptr
            : xkb_x11_keymap_new_from_device(context_, connection_, device, XKB_KEYMAP_COMPILE_NO_FLAGS));
    const State state(keymap ? xkb_x11_state_new_from_device(keymap.get(), connection_, device) : nullptr);
    if (!state) {
        return;
    }
    const std::uint32_t layout = xkb_state_serialize_layout(state.get(), XKB_STATE_LAYOUT_EFFECTIVE);
    Reading reading = read(keymap.get(), layout, lent_ ? lent_->lentKeys() : std::set<std::uint8_t>());
    layout_ = layout;
    const std::lock_guard lock(lock_);
    reading_ = std::move(reading);
}

void SystemKeyboardLayout::drain()
{
    // A reading's replies may bring events in behind them, which the socket
    // no longer announces: read until a pass finds no change.
    for (;;) {
        bool changed = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const xcb::Reply<xcb_generic_event_t> owned(event);
            if ((event->response_type & 0x7f) != xkbEvent_) {
                continue;
            }
            // The XKB event's own kind follows the type byte.
            switch (reinterpret_cast<const std::uint8_t*>(event)[1]) {
            case XCB_XKB_NEW_KEYBOARD_NOTIFY:
            case XCB_XKB_MAP_NOTIFY:
                changed = true;
                break;
            case XCB_XKB_STATE_NOTIFY:
                changed = changed || reinterpret_cast<const xcb_xkb_state_notify_event_t*>(event)->group != layout_;
                break;
            default:
                break;
            }
        }
        if (!changed) {
            return;
        }
        reread();
    }
}

} // namespace nemi
