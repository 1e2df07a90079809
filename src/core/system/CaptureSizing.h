#pragma once

#include "core/protocol/DeviceHello.h"
#include "core/protocol/ScreenMeta.h"

#include <cstdint>

namespace nemi {

// The size at which a display's picture is sent to the service.
namespace CaptureSizing {

inline constexpr std::int64_t defaultLongEdge = 1280;

struct PixelSize {
    std::int64_t width = 1;
    std::int64_t height = 1;

    bool operator==(const PixelSize&) const = default;
};

// The display's points size scaled so its long edge is at most longEdge, never
// enlarged and never by its pixel scale; at least 1 x 1.
PixelSize sentSize(double pointsWidth, double pointsHeight, std::int64_t longEdge = defaultLongEdge);

// The metadata of a picture of this display taken in the given epoch.
ScreenMeta screenMeta(const DisplayInfo& display, std::int64_t epoch, std::int64_t longEdge = defaultLongEdge);

} // namespace CaptureSizing
} // namespace nemi
