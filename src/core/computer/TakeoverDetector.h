#pragma once

#include "core/system/GlobalSpace.h"

#include <optional>

namespace nemi {

// Where the session last put the pointer, one per task: a pointer found
// further than `threshold` points from there means the user took over.
struct TakeoverDetector {
    double threshold = 4.0;
    std::optional<GlobalPoint> expected; // none until the session moves the pointer

    bool operator==(const TakeoverDetector&) const = default;
};

} // namespace nemi
