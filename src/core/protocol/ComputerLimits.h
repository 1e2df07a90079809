#pragma once

#include <cstdint>

namespace nemi {

// Bounds of the arguments of computer-use tools; the service's model is told
// the same numbers.
struct ComputerLimits {
    // Largest x or y of a point or region: coordinates run 0 to 65535.
    static constexpr std::int64_t maxPixel = 65535;
    // Unicode scalars of a "type" action's text and of a pasted text.
    static constexpr std::int64_t maxTextLength = 4000;
    // Unicode scalars of a key or key combination.
    static constexpr std::int64_t maxChordLength = 64;
    static constexpr std::int64_t maxRepeat = 100;
    static constexpr std::int64_t maxScrollAmount = 100;
    // Longest "duration" of holding a key and of waiting.
    static constexpr double maxSeconds = 10.0;
    static constexpr std::int64_t maxURLLength = 2048;
};

} // namespace nemi
