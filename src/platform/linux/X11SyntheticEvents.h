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
// is put on a spare keycode (one with no keysyms) for its press and taken off
// again after, with a pause first so the receiving app reads the mapping that
// held when the key was pressed. XTest's two XI2 devices are named from the
// server's device list.
class X11SyntheticEvents : public SyntheticEvents {
public:
    // How long after an event the source counts as sending.
    static constexpr std::chrono::milliseconds inFlightTime{300};
    // How long a spare key keeps its borrowed keysym after being let go.
    static constexpr std::chrono::milliseconds spareHold{150};

    // Nothing when the server cannot be reached or has no XTest.
    static std::unique_ptr<X11SyntheticEvents> open(const QByteArray& displayName);
    static std::unique_ptr<X11SyntheticEvents> openForQt();

    X11SyntheticEvents(const X11SyntheticEvents&) = delete;
    X11SyntheticEvents& operator=(const X11SyntheticEvents&) = delete;
    ~X11SyntheticEvents() override;

    bool key(std::uint32_t keysym, bool press) override;
    bool type(char32_t character) override;
    bool button(int button, bool press) override;
    bool moveTo(GlobalPoint point) override;
    bool inFlight() const override;
    std::optional<Devices> devices() const override;

    // The keysym that types a character.
    static std::uint32_t keysymOf(char32_t character);

private:
    struct Mapping;
    X11SyntheticEvents(xcb_connection_t* connection, std::uint32_t root);

    Mapping mapping();
    // Posts one event and waits until the server has it.
    bool post(std::uint8_t type, std::uint8_t detail, std::int16_t x = 0, std::int16_t y = 0);
    bool sync();
    // Puts the keysym on the keycode, or clears it with 0.
    bool remap(std::uint8_t keycode, std::uint32_t keysym, int width);

    std::mutex mutex_;
    xcb_connection_t* connection_;
    std::uint32_t root_;
    std::optional<Devices> devices_;
    // Spare keycodes lent to keysyms that are held down now.
    std::map<std::uint32_t, std::uint8_t> lent_;
    std::atomic<std::chrono::steady_clock::rep> lastPost_{0};
};

} // namespace nemi
