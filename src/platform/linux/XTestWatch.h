#pragma once

#include <cstdint>

namespace nemi {

// What the X server tells of input that no person made. XTest sends through
// a pair of devices of every master pointer and keyboard, and any program
// can add a master; it also lets a program send input in the name of a real
// device, which then reads exactly like that device's own. GUI thread only.
class XTestWatch {
public:
    // One press or release as a device event names it.
    struct Input {
        // The slave device it came from (the event's source).
        int device = 0;
        bool key = false;
        bool press = false;
        // The server's time of the event, in milliseconds.
        std::uint32_t time = 0;
    };

    virtual ~XTestWatch() = default;

    // Takes in what the server has told up to now; asked as an event is
    // judged, which the server made before this. False when the watch can
    // no longer tell (it was ended, or the server did not answer in time).
    virtual bool catchUp() = 0;
    // Whether XTest sends through the device.
    virtual bool isXTestDevice(int device) const = 0;
    // Whether a program asked XTest for such an input of that device about
    // when the event was made.
    virtual bool wasFaked(const Input& input) const = 0;
};

} // namespace nemi
