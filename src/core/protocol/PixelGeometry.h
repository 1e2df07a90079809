#pragma once

#include "core/protocol/ComputerLimits.h"
#include "core/protocol/JSONValue.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace nemi {

// Whether the value is an array of that many whole numbers, of any size: one
// that is, yet reads as no point or region, has a number outside 0 to 65535.
bool isWholeNumbers(const JSONValue* value, std::size_t count);

// A point in screenshot pixels (y down); on the wire [x, y].
struct PixelPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;

    // Exactly two whole numbers, each 0 to 65535; anything else is nothing.
    static std::optional<PixelPoint> fromJson(const JSONValue* value);
    JSONValue json() const;

    bool operator==(const PixelPoint&) const = default;
};

// A rectangle in screenshot pixels by its corners; x1 and y1 are exclusive.
// On the wire [x0, y0, x1, y1].
struct PixelRegion {
    std::int64_t x0 = 0;
    std::int64_t y0 = 0;
    std::int64_t x1 = 0;
    std::int64_t y1 = 0;

    bool isEmpty() const { return x0 >= x1 || y0 >= y1; }

    // Exactly four whole numbers, each 0 to 65535. The corners' order is not
    // checked here: an empty region reads, and isEmpty tells.
    static std::optional<PixelRegion> fromJson(const JSONValue* value);
    JSONValue json() const;

    bool operator==(const PixelRegion&) const = default;
};

} // namespace nemi
