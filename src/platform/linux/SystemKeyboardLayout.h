#pragma once

#include "core/computer/LayoutTable.h"
#include "core/policy/KeyboardLayout.h"
#include "platform/SyntheticEvents.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

class QSocketNotifier;
struct xcb_connection_t;
struct xkb_context;
struct xkb_keymap;

namespace nemi {

// The user's keyboard layout as the X server has it, through xkbcommon: the
// character table of the layout in use, and the server's key code at each
// abstract key code's position. Read at start-up and again whenever XKB says
// the keymap or the layout in use changed; a reading that fails keeps the
// last one. Until one succeeds the built-in US layout answers and no key has
// a code. The spare keys the source of synthetic input has lent are left
// out, or a character it put there would be typed on a key it takes back.
// Lookups from any thread; readings on the thread that made it.
class SystemKeyboardLayout final : public QObject, public KeyboardLayoutProvider {
public:
    // What one keymap gives in one of its layouts (XKB's groups).
    struct Reading {
        LayoutTable::Table table;
        // By abstract key code, 0 to 127.
        std::array<std::optional<std::uint8_t>, 128> keyCodes;
    };

    // The keymap's layout read with the layout table's rule: what each key
    // gives plainly, with shift and at the third level (the alt of the
    // tables), dead keys giving nothing, the lent keys left out.
    static Reading read(xkb_keymap* keymap, std::uint32_t layout, const std::set<std::uint8_t>& lent);

    // On the display Qt draws on; lent: the program's one source of
    // synthetic input. Without X or its keyboard extension it reads nothing.
    static std::shared_ptr<SystemKeyboardLayout> openForQt(std::shared_ptr<const SyntheticEvents> lent);

    SystemKeyboardLayout(const SystemKeyboardLayout&) = delete;
    SystemKeyboardLayout& operator=(const SystemKeyboardLayout&) = delete;
    ~SystemKeyboardLayout() override;

    std::optional<LayoutKeystroke> keystroke(const QString& character) const override;
    // The server's key code of an abstract key code; none for a key the
    // keyboard does not have.
    std::optional<std::uint8_t> keyCode(std::uint16_t code) const;

private:
    SystemKeyboardLayout(std::shared_ptr<const SyntheticEvents> lent, xcb_connection_t* connection,
        xkb_context* context, std::uint8_t xkbEvent);

    void reread();
    void drain();

    const std::shared_ptr<const SyntheticEvents> lent_;
    xcb_connection_t* connection_;
    xkb_context* context_;
    std::uint8_t xkbEvent_;
    std::unique_ptr<QSocketNotifier> notifier_;
    // The layout in use at the last reading.
    std::optional<std::uint32_t> layout_;
    mutable std::mutex lock_;
    std::optional<Reading> reading_;
};

} // namespace nemi
