#pragma once

#include "system/KeyboardFocus.h"

#include <memory>

namespace nemi {

// The browser tools' time: a monotonic now and waits that a cancelled token
// ends, on one clock so tests run a twelve-second look at once.
class BrowserClock : public KeyboardFocus::Clock {
public:
    // Seconds, monotonic.
    virtual double now() = 0;

    static std::shared_ptr<BrowserClock> real();
};

} // namespace nemi
