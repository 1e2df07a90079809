#pragma once

#include "platform/Timers.h"

#include <chrono>
#include <functional>
#include <optional>

namespace nemi {

class ReducedMotion;

// Tilts the tray glyph through its wiggle angles, one step every 0.12 s,
// while the agent works. When the desktop asks for less motion it never
// starts, and a running wiggle stops at its next step, upright.
class MenuBarWiggle {
public:
    static constexpr std::chrono::milliseconds interval{120};

    // show: draws the glyph tilted by that many degrees.
    MenuBarWiggle(Timers& timers, const ReducedMotion& motion, std::function<void(double degrees)> show);
    MenuBarWiggle(const MenuBarWiggle&) = delete;
    MenuBarWiggle& operator=(const MenuBarWiggle&) = delete;
    ~MenuBarWiggle();

    // Starts from the first step, or stops.
    void setWiggling(bool on);
    bool isRunning() const { return next_.has_value(); }

private:
    void tick();
    void stop();

    Timers& timers_;
    const ReducedMotion& motion_;
    std::function<void(double)> show_;
    std::optional<Timers::Token> next_;
    std::size_t step_ = 0;
};

} // namespace nemi
