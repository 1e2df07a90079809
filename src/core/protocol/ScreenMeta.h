#pragma once

#include "core/protocol/JSONValue.h"

#include <cstdint>
#include <optional>

namespace nemi {

// Geometry of a screenshot sent with a tool result, so the service can map
// its pixels back to the display.
struct ScreenMeta {
    std::int64_t display = 0;
    std::int64_t width = 0; // pixels as sent
    std::int64_t height = 0;
    double scale = 1; // the display's pixels per point
    double originX = 0; // the display's origin in points
    double originY = 0;
    double pointsWidth = 0;
    double pointsHeight = 0;
    std::int64_t epoch = 0; // the display layout the screenshot was taken in

    JSONValue json() const;
    // Nothing unless every field is present with its type, the size at least
    // 1 by 1 and every float finite.
    static std::optional<ScreenMeta> fromJson(const JSONValue* value);

    bool operator==(const ScreenMeta&) const = default;
};

} // namespace nemi
