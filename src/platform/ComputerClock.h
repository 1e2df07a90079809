#pragma once

#include "platform/CancelToken.h"

#include <memory>

namespace nemi {

// The time of computer use and of the browser tools: a monotonic now, and
// waits that a cancelled token ends at once. One interface, so tests run
// long waits on a stepped clock.
class ComputerClock {
public:
    virtual ~ComputerClock() = default;

    // Seconds, monotonic.
    virtual double now() = 0;
    // Sleeps the time or until the token is cancelled; true when it is.
    virtual bool wait(const CancelToken& cancel, double seconds) = 0;
};

// The clock of the running program: steady time, waits on the token.
class SystemClock final : public ComputerClock {
public:
    double now() override;
    bool wait(const CancelToken& cancel, double seconds) override;
};

} // namespace nemi
