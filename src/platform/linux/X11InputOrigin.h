#pragma once

#include "platform/InputOrigin.h"
#include "platform/SyntheticEvents.h"
#include "platform/linux/XTestWatch.h"

#include <QAbstractNativeEventFilter>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

class QSocketNotifier;
struct xcb_connection_t;

namespace nemi {

// Tells a person's input from synthetic input on X11. Qt's mouse events
// name only the master pointer, but the XI2 press behind each one, read on
// Qt's connection as it arrives, names the device it came from. Keys reach
// Qt as core events without a device; the XI2 raw key events, selected on a
// connection of its own while keys are watched, carry the device and the
// key's server time. A Qt event is matched to its X event by time and
// button or key code, and each X event vouches for one Qt event only. An
// event counts as a person's only when its device is known and XTest sends
// through none of its devices, no program asked XTest for it in its device's
// name, and this program's synthetic input was not in flight. Any other
// program's XTest input counts as ours: X11 cannot tell the two apart.
// Neither is a press or key that a program sent (XSendEvent) to one of the
// program's windows: Qt hands it over as any other, with whatever time the
// sender wrote, so the times of a person's earlier click could make it read
// as theirs.
class X11InputOrigin final : public InputOrigin, private QAbstractNativeEventFilter {
public:
    // marker: the program's one source of synthetic input, which outlives
    // this. watch: what the server tells of XTest's input; without one
    // nothing is known to be a person's. Nothing when the program does not
    // run on X11.
    static std::unique_ptr<X11InputOrigin> openForQt(const SyntheticEvents& marker, std::unique_ptr<XTestWatch> watch);

    X11InputOrigin(const X11InputOrigin&) = delete;
    X11InputOrigin& operator=(const X11InputOrigin&) = delete;
    ~X11InputOrigin() override;

    Source ofMouse(const QMouseEvent& event) override;
    Source ofKey(const QKeyEvent& event) override;
    void watchKeys(bool on) override;

    // What is known of the event being judged.
    struct Facts {
        // The device and source device the X event named; none when no
        // event was found.
        std::optional<std::pair<int, int>> deviceAndSource;
        // XTest sends through either of them.
        bool xtestDevice = false;
        // A program asked XTest for it in its device's name.
        bool faked = false;
        // XTest's devices and requests are known up to the event.
        bool watched = false;
        // This program's synthetic input was in flight.
        bool markerUp = false;
        // A program sent it to one of the program's windows, or sent more
        // such events of late than are kept, so it may have been one.
        bool sent = false;
    };
    static Source judge(const Facts& facts);

private:
    // One X event, as much of it as the rule needs.
    struct Seen {
        std::uint32_t time = 0;
        std::uint32_t detail = 0;
        bool press = false;
        int device = 0;
        int source = 0;
        bool markerUp = false;
        // A key rather than a button.
        bool key = false;
    };

    X11InputOrigin(
        const SyntheticEvents& marker, std::unique_ptr<XTestWatch> watch, xcb_connection_t* qt, std::uint8_t qtInput);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    bool openKeyConnection();
    void readKeys(bool waitForServer);
    static bool remember(std::deque<Seen>& seen, const Seen& event);
    // Whether the event was one a program sent: its record is taken, and so
    // is any other record of the same time, button or key and direction.
    bool wasSent(std::deque<Seen>& seen, const Seen& event);
    Source match(std::deque<Seen>& seen, const Seen& event);

    const SyntheticEvents& marker_;
    std::unique_ptr<XTestWatch> watch_;
    xcb_connection_t* qt_;
    std::uint8_t qtInput_;
    // The connection that reads raw keys, made when keys are first watched.
    xcb_connection_t* keys_ = nullptr;
    std::uint8_t keysInput_ = 0;
    std::uint32_t root_ = 0;
    bool watching_ = false;
    std::unique_ptr<QSocketNotifier> keyReader_;
    std::deque<Seen> buttons_;
    std::deque<Seen> keyEvents_;
    // The presses, releases and keys programs sent, read on Qt's connection.
    std::deque<Seen> sent_;
    // When the last of them was let go unjudged to keep the list short.
    std::optional<std::chrono::steady_clock::time_point> sentDropped_;
};

} // namespace nemi
