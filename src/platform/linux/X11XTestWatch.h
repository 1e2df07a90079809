#pragma once

#include "platform/linux/XTestWatch.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class QSocketNotifier;
struct xcb_connection_t;

namespace nemi {

// Watches the X server for input that no person made, on two connections of
// its own:
// - XTest's devices: every slave device that carries the server's "XTEST
//   Device" property, which no program can set or take off, read again each
//   time the server says the devices changed (a program added a master).
// - XTest's requests: the RECORD extension hands over every program's
//   XTestFakeInput request before the server runs it, kept with the
//   server's time for `keptFor`, however many come meanwhile. An event
//   within `faking` of one of its kind and direction is taken for its result: of any device for a core request, whose XTest
//   device may be gone with its master by the time the event is judged, and
//   of the device named for one in a real device's name
//   (XTestFakeDeviceButtonEvent, XTestFakeDeviceKeyEvent). The button or key
//   is not compared, since the server's button map may change it on the way.
// The server writes what it recorded before the output of the request that
// made the event, so a round trip after the event has arrived finds it.
// Should the server end the recording (any program may end another's), the
// watch can tell nothing from then on.
class X11XTestWatch final : public XTestWatch {
public:
    // How far apart a request and an event it explains may be.
    static constexpr std::uint32_t faking = 1000;
    // How long a request is remembered, in the server's milliseconds.
    static constexpr std::uint32_t keptFor = 60000;

    // Nothing when the server cannot be reached or lacks XInput 2, XTest or
    // RECORD.
    static std::unique_ptr<X11XTestWatch> open(const QByteArray& displayName);
    // On the display Qt draws on; nothing when the program does not run on X11.
    static std::unique_ptr<X11XTestWatch> openForQt();

    X11XTestWatch(const X11XTestWatch&) = delete;
    X11XTestWatch& operator=(const X11XTestWatch&) = delete;
    ~X11XTestWatch() override;

    bool catchUp() override;
    bool isXTestDevice(int device) const override;
    bool wasFaked(const Input& input) const override;

private:
    X11XTestWatch(xcb_connection_t* control, xcb_connection_t* data);

    bool start(std::uint32_t root);
    // Reads the devices again; false when the server did not answer.
    bool readDevices();
    // Takes the hierarchy changes and the recorded requests that came.
    void readControl();
    void readRecord();
    void takeRecorded(const std::uint8_t* data, int length, bool swapped);

    xcb_connection_t* control_;
    xcb_connection_t* data_;
    std::uint8_t inputOpcode_ = 0;
    std::uint8_t inputEvents_ = 0;
    std::uint32_t xtestProperty_ = 0;
    std::uint32_t context_ = 0;
    unsigned int recording_ = 0;
    bool broken_ = false;
    std::set<int> xtestDevices_;
    // The requests of the last `keptFor`, for each device (or any, for a
    // core request), kind and direction (key or button, press or release):
    // the server times they came between, one span for each run of them
    // less than `faking` apart, so that no number of them can push out the
    // one an event came from.
    struct Faked {
        int device = 0;
        bool key = false;
        bool press = false;
        std::uint32_t from = 0;
        std::uint32_t to = 0;
    };
    void noteFaked(int device, bool key, bool press, std::uint32_t time);
    std::vector<Faked> faked_;
    std::unique_ptr<QSocketNotifier> controlReader_;
    std::unique_ptr<QSocketNotifier> recordReader_;
};

} // namespace nemi
