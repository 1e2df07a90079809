#pragma once

#include "core/geometry/ScreenDesc.h"
#include "core/geometry/Surface.h"
#include "core/pet/WindowRecord.h"

#include <cstdint>
#include <set>
#include <vector>

namespace nemi {

// Turns the screens and the window list into horizontal edges: the floor of
// each row of side-by-side screens, then the visible, wide-enough pieces of
// window tops.
namespace SurfaceExtractor {

std::vector<Surface> extract(const std::vector<WindowRecord>& windows, const std::vector<ScreenDesc>& screens,
    double minStandWidth, const std::set<std::int64_t>& ownPIDs);

std::vector<Surface> floors(const std::vector<ScreenDesc>& screens);

} // namespace SurfaceExtractor
} // namespace nemi
