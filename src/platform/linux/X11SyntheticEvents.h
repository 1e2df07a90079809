#pragma once

#include "platform/SyntheticEvents.h"

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>

struct xcb_connection_t;

namespace nemi {

// Synthetic input through XTest on one XCB connection made once. Keys are
// found by keysym in the current keyboard mapping; a keysym the layout lacks
// is put on a spare keycode (one with no keysyms), which keeps it after the
// release: an app reads the mapping when it handles the press, maybe late.
// A new keysym takes a free spare, else the one let go longest ago; spares go
// back when asked (after a pause, so that an app a moment late still finds
// them) and when this goes.
class X11SyntheticEvents : public SyntheticEvents {
public:
    // How long after an event the source counts as sending.
    static constexpr std::chrono::milliseconds inFlightTime{300};
    // How long a spare key keeps its borrowed keysym at least after being let go.
    static constexpr std::chrono::milliseconds spareHold{150};

    // Nothing when the server cannot be reached or has no XTest.
    static std::unique_ptr<X11SyntheticEvents> open(const QByteArray& displayName);
    static std::unique_ptr<X11SyntheticEvents> openForQt();

    X11SyntheticEvents(const X11SyntheticEvents&) = delete;
    X11SyntheticEvents& operator=(const X11SyntheticEvents&) = delete;
    ~X11SyntheticEvents() override;

    bool key(std::uint32_t keysym, bool press) override;
    bool keyCode(std::uint8_t code, bool press) override;
    bool type(char32_t character) override;
    void returnSpareKeys() override;
    std::set<std::uint8_t> lentKeys() const override;
    bool button(int button, bool press) override;
    bool moveTo(GlobalPoint point) override;
    std::optional<GlobalPoint> pointer() override;
    bool inFlight() const override;

    // The keysym that types a character.
    static std::uint32_t keysymOf(char32_t character);

private:
    struct Mapping;
    // A spare keycode and the keysym it was lent to.
    struct Lent {
        std::uint8_t keycode = 0;
        bool down = false;
        std::chrono::steady_clock::time_point used;
    };
    X11SyntheticEvents(xcb_connection_t* connection, std::uint32_t root);

    Mapping mapping();
    // Posts one event and waits until the server has it.
    bool post(std::uint8_t type, std::uint8_t detail, std::int16_t x = 0, std::int16_t y = 0);
    bool sync();
    // Puts the keysym on the keycode, or clears it with 0.
    bool remap(std::uint8_t keycode, std::uint32_t keysym, int width);
    // A keycode to lend: a free spare, else the one let go longest ago.
    std::optional<std::uint8_t> spareFor(const Mapping& map);
    // Under the lock; clears every lent key not held down.
    void giveBack(int width);

    mutable std::mutex mutex_;
    xcb_connection_t* connection_;
    std::uint32_t root_;
    // Spare keycodes by the keysym lent to them.
    std::map<std::uint32_t, Lent> lent_;
    std::atomic<std::chrono::steady_clock::rep> lastPost_{0};
};

} // namespace nemi
