#pragma once

#include "core/geometry/Rect.h"

#include <QString>

#include <cstdint>

namespace nemi {

// One on-screen window as the window scan reports it, in desktop points (y up).
struct WindowRecord {
    std::int64_t id = 0;
    Rect bounds;
    // 0 is the layer of ordinary application windows.
    std::int64_t layer = 0;
    std::int64_t ownerPID = 0;
    double alpha = 1;
    QString ownerName;

    bool operator==(const WindowRecord&) const = default;
};

} // namespace nemi
