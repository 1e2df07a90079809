#pragma once

#include "core/protocol/DeviceHello.h"
#include "core/system/GlobalSpace.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace nemi {

// The displays in the order the desktop reported them, in global points.
struct DisplayLayout {
    std::vector<DisplayInfo> displays;

    // The first display flagged main, else the first; none without displays.
    std::optional<DisplayInfo> main() const;
    std::optional<DisplayInfo> display(std::int64_t id) const;
    // The first display whose frame holds the point, its right and bottom
    // edges outside.
    std::optional<DisplayInfo> display(GlobalPoint point) const;
    // The smallest rectangle around every display.
    std::optional<GlobalRect> unionRect() const;
    // The same displays, every field equal, in any order.
    bool isEquivalent(const DisplayLayout& other) const;

    bool operator==(const DisplayLayout&) const = default;
};

// The layout epoch: it grows whenever the screen changes under the
// screenshots, so a step aimed at an older picture is refused.
struct EpochTracker {
    std::int64_t epoch = 0;
    DisplayLayout layout;

    // Stores a layout that is not equivalent to the last one and raises the
    // epoch by one; says whether it did.
    bool observe(const DisplayLayout& next)
    {
        if (next.isEquivalent(layout)) {
            return false;
        }
        layout = next;
        ++epoch;
        return true;
    }

    // A change the layout does not show (another workspace).
    void bump() { ++epoch; }

    bool operator==(const EpochTracker&) const = default;
};

} // namespace nemi
