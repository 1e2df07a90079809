#pragma once

#include "core/clips/FrameRange.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace nemi {

// The frames of a clip at which it may hand off to the next one: ascending,
// disjoint, never touching, all inside the clip.
class RestWindows {
public:
    RestWindows() = default;
    // Clamps to 0...frameCount - 1, drops empty ranges and merges
    // overlapping or touching ones.
    RestWindows(const std::vector<FrameRange>& ranges, std::int64_t frameCount);

    // From a manifest's "rest" list: nothing when it is absent or empty or
    // holds anything but ordered [first, last] pairs.
    static std::optional<RestWindows> fromManifest(
        const std::optional<std::vector<std::vector<std::int64_t>>>& rest, std::int64_t frameCount);
    // Single frames, joined into runs.
    static RestWindows fromFrames(const std::vector<std::int64_t>& frames, std::int64_t frameCount);

    std::int64_t frameCount() const { return m_frameCount; }
    const std::vector<FrameRange>& ranges() const { return m_ranges; }

    // Only the windows of fewer than `length` frames.
    RestWindows narrowed(std::int64_t length) const;
    // Without the window that holds frame 0, so a clip that has just begun
    // does not hand off at once.
    RestWindows withoutLead() const;

    // Whether the playhead, moving from `previous` to `current` (wrapping
    // past the end when current < previous), is in or has entered a window.
    bool reached(std::int64_t previous, std::int64_t current) const;
    // Frames from `current` to the next window; 0 when inside one.
    std::int64_t framesUntil(std::int64_t current, bool loops) const;

    bool operator==(const RestWindows&) const = default;

private:
    std::int64_t m_frameCount = 0;
    std::vector<FrameRange> m_ranges;
};

} // namespace nemi
