#pragma once

#include <optional>

namespace nemi {

// What a cat's clip pack says about how the cat moves; each number is absent
// when the pack does not say. The overlay's motion configuration bounds and
// scales them.
struct PackTuning {
    // Points per second at the regular cat size.
    std::optional<double> walkSpeed;
    std::optional<double> runSpeed;
    // Points the cat keeps moving while it stops walking.
    std::optional<double> stopCarry;
    // Seconds of the walk cycle's longest stretch between footfalls.
    std::optional<double> footfallWait;

    bool operator==(const PackTuning&) const = default;
};

} // namespace nemi
