#pragma once

#include "core/geometry/Surface.h"
#include "core/pet/WindowRecord.h"

#include <cstdint>
#include <set>
#include <vector>

namespace nemi {

// One scan of the desktop's windows.
struct WindowPoll {
    // Window tops only; each carries its window id.
    std::vector<Surface> windowSurfaces;
    // Front to back.
    std::vector<WindowRecord> windows;
    // Screens another application's window covers edge to edge.
    std::set<std::int64_t> hiddenScreenIDs;

    bool operator==(const WindowPoll&) const = default;
};

} // namespace nemi
