#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace nemi {

// A small grey picture of the screen, compared from one moment to the next
// to tell when the screen has settled.
struct LumaFrame {
    std::int64_t width = 1;
    std::int64_t height = 1;
    QByteArray luma; // one byte per pixel, row by row from the top; 0 black, 255 white

    // Nothing unless the size is at least 1 x 1 and the bytes fill it exactly.
    static std::optional<LumaFrame> make(std::int64_t width, std::int64_t height, QByteArray luma)
    {
        if (width < 1 || height < 1 || luma.size() != width * height) {
            return std::nullopt;
        }
        return LumaFrame{width, height, std::move(luma)};
    }

    bool operator==(const LumaFrame&) const = default;
};

} // namespace nemi
