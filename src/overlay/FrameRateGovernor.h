#pragma once

#include <optional>

namespace nemi {

// Smooths the frame rate the cat asks for: a higher rate is granted at once,
// a lower one only after it has been asked for without a break for 0.75 s.
struct FrameRateGovernor {
    static constexpr double lowerAfter = 0.75;

    float rate = 60;
    // When the current run of lower requests began.
    std::optional<double> lowerSince;

    // Takes this frame's wanted rate; returns the rate granted from now on.
    float update(float wanted, double now);

    // Grants at least this rate at once, as a press or the pointer near the cat does.
    void wake(float atLeast);

    bool operator==(const FrameRateGovernor&) const = default;
};

} // namespace nemi
