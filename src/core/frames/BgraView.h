#pragma once

#include <cstddef>
#include <cstdint>

namespace nemi {

// A bitmap of four bytes per pixel in memory order blue, green, red, alpha,
// owned by someone else. Rows may be padded, so always step by rowBytes.
struct BgraView {
    const std::uint8_t* bytes = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t rowBytes = 0;

    bool isNull() const { return bytes == nullptr || width < 1 || height < 1; }
    const std::uint8_t* row(int y) const { return bytes + y * rowBytes; }
};

struct MutableBgraView {
    std::uint8_t* bytes = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t rowBytes = 0;

    std::uint8_t* row(int y) const { return bytes + y * rowBytes; }
    operator BgraView() const { return {bytes, width, height, rowBytes}; }
};

} // namespace nemi
