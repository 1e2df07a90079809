#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace nemi {

// A closed range of frame numbers, lower...upper.
struct FrameRange {
    std::int64_t lower = 0;
    std::int64_t upper = 0;

    // A manifest's [first, last] pair; nothing unless it holds exactly two
    // frames in order.
    static std::optional<FrameRange> fromPair(const std::vector<std::int64_t>& pair)
    {
        if (pair.size() != 2 || pair[1] < pair[0]) {
            return std::nullopt;
        }
        return FrameRange{pair[0], pair[1]};
    }

    bool contains(std::int64_t frame) const { return lower <= frame && frame <= upper; }
    bool operator==(const FrameRange&) const = default;
};

} // namespace nemi
