#pragma once

#include <cstdint>

namespace nemi {

// Stretches an act's paw contact while the contact is held: the picture
// steps back from the hold's last frame, then returns to it. The caller shows
// frame `last - depth`, truncated and clamped to first...last.
struct ContactHold {
    std::int64_t first = 0;
    std::int64_t last = 0;
    double fps = 0;
    // Seconds; the picture moves back for at most half of it and returns in as long.
    double maxStretch = 0;
    double elapsed = 0;
    // Frames back from `last`.
    double depth = 0;
    bool returning = false;
    bool isDone = false;

    void advance(double dt, bool holding);

    bool operator==(const ContactHold&) const = default;
};

} // namespace nemi
