#pragma once

#include "core/geometry/ScreenDesc.h"
#include "core/pet/WindowRecord.h"

#include <cstdint>
#include <set>
#include <vector>

namespace nemi {

namespace Fullscreen {

// Screens whose whole frame another application's opaque window covers
// (within 2 points on every side); the cat hides on them.
std::set<std::int64_t> hiddenScreenIDs(const std::vector<WindowRecord>& windows,
    const std::vector<ScreenDesc>& screens, const std::set<std::int64_t>& ownPIDs);

} // namespace Fullscreen
} // namespace nemi
