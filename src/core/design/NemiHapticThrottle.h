#pragma once

#include <optional>

namespace nemi {

// The kinds of tactile feedback.
enum class NemiHapticKind { press, send, selection, success, failure };

// What a kind plays on a device that can.
enum class HapticPattern { alignment, levelChange };

std::optional<HapticPattern> hapticPattern(NemiHapticKind kind);

// Keeps everyday feedback to one a second across the app; success and
// failure always pass. Times are seconds of a monotonic clock.
class NemiHapticThrottle {
public:
    static constexpr double minInterval = 1.0;

    // Whether a call of the kind at now gets through; one that does is
    // remembered, also when its kind plays nothing.
    bool admit(NemiHapticKind kind, double now);

private:
    double last_ = 0;
    bool isFirst_ = true;
};

} // namespace nemi
