#pragma once

#include <cstdint>

namespace nemi {

// A closed range of frame numbers, lower...upper.
struct FrameRange {
    std::int64_t lower = 0;
    std::int64_t upper = 0;

    bool contains(std::int64_t frame) const { return lower <= frame && frame <= upper; }
    bool operator==(const FrameRange&) const = default;
};

} // namespace nemi
