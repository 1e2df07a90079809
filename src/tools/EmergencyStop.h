#pragma once

#include "tools/CancelToken.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace nemi {

class SerialQueue;
class SyntheticEvents;

// Stops every device tool at once, from any thread (the kill chord's own
// among them): every running call is cancelled, and every key and mouse
// button that computer use holds down is let go, last pressed first, on the
// release queue, so a tool that blocks the executor cannot hold it up.
// Tokens are cancelled and releases posted outside the lock.
class EmergencyStop {
public:
    struct HeldInput {
        enum class Kind { key, button };
        Kind kind = Kind::key;
        std::uint32_t code = 0; // the keysym of a key, X's number of a button

        bool operator==(const HeldInput&) const = default;
    };
    // Posts the key-up or button-up of one held input.
    using Release = std::function<void(const HeldInput&)>;
    // Lets go through the one source of synthetic input.
    static Release releasingThrough(std::shared_ptr<SyntheticEvents> events);

    // Both outlive this object.
    EmergencyStop(SerialQueue& releaseQueue, Release release);

    void callStarted(const std::shared_ptr<CancelToken>& token);
    void callEnded(const std::shared_ptr<CancelToken>& token);
    void pressed(const HeldInput& input);
    void released(const HeldInput& input);

    void stop();

private:
    SerialQueue& releaseQueue_;
    Release release_;
    std::mutex lock_;
    std::vector<std::shared_ptr<CancelToken>> calls_;
    std::vector<HeldInput> held_;
};

} // namespace nemi
