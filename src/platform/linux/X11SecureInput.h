#pragma once

#include "platform/SecureInput.h"

#include <QByteArray>

#include <cstdint>
#include <functional>

#include <memory>
#include <mutex>
#include <optional>

struct xcb_connection_t;

namespace nemi {

// X has no secure-input switch: a program that keeps the keys to itself
// grabs the keyboard. So the keyboard is grabbed on the root window on a
// connection of our own and let go at once: AlreadyGrabbed (or frozen)
// means another client holds it. The answer is kept for a second, so a run
// of keys asks the server once.
class X11SecureInput final : public SecureInput {
public:
    static constexpr double cacheLife = 1.0;

    // Seconds of a monotonic clock.
    using Uptime = std::function<double()>;

    // Nothing when the server cannot be reached.
    static std::unique_ptr<X11SecureInput> open(const QByteArray& displayName, Uptime uptime = {});

    X11SecureInput(const X11SecureInput&) = delete;
    X11SecureInput& operator=(const X11SecureInput&) = delete;
    ~X11SecureInput() override;

    bool active() override;

private:
    X11SecureInput(xcb_connection_t* connection, std::uint32_t root, Uptime uptime);

    bool probe();

    std::mutex mutex_;
    xcb_connection_t* connection_;
    std::uint32_t root_;
    Uptime uptime_;
    std::optional<double> checkedAt_;
    bool active_ = false;
};

} // namespace nemi
