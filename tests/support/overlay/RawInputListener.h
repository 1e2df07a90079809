#pragma once

#include "platform/SyntheticEvents.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

struct xcb_connection_t;

namespace nemi::test {

// XI2's raw key and button presses of every device, read as they arrive on a
// connection and a thread of their own, each with whether the program's
// synthetic input was in flight when it came.
class RawInputListener {
public:
    struct Press {
        bool key = false;         // else a button
        std::uint32_t detail = 0; // the key code or button number
        int source = 0;           // the device it came from
        bool markerUp = false;
    };

    // Listens from the moment it returns; fails the test when it cannot.
    RawInputListener(const QByteArray& displayName, const SyntheticEvents& marker);
    RawInputListener(const RawInputListener&) = delete;
    RawInputListener& operator=(const RawInputListener&) = delete;
    ~RawInputListener();

    std::vector<Press> presses() const;

private:
    void listen();

    const SyntheticEvents& marker_;
    xcb_connection_t* connection_ = nullptr;
    std::uint8_t opcode_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex lock_;
    std::vector<Press> presses_;
    std::thread thread_;
};

} // namespace nemi::test
