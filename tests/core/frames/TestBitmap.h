#pragma once

#include "core/frames/BgraView.h"
#include "core/frames/PixelGeometry.h"

#include <cstdint>
#include <vector>

namespace nemi::test {

// A transparent BGRA bitmap to paint rectangles into.
struct TestBitmap {
    int width;
    int height;
    std::vector<std::uint8_t> bytes;

    TestBitmap(int w, int h)
        : width(w)
        , height(h)
        , bytes(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0)
    {
    }

    std::uint8_t* pixel(int x, int y) { return bytes.data() + (static_cast<std::size_t>(y) * width + x) * 4; }

    TestBitmap& fill(PixelRect r, std::uint8_t b, std::uint8_t g, std::uint8_t red, std::uint8_t a)
    {
        for (int y = r.y; y < r.bottom(); ++y) {
            for (int x = r.x; x < r.right(); ++x) {
                std::uint8_t* p = pixel(x, y);
                p[0] = b;
                p[1] = g;
                p[2] = red;
                p[3] = a;
            }
        }
        return *this;
    }

    TestBitmap& fillOpaque(PixelRect r, std::uint8_t grey = 255) { return fill(r, grey, grey, grey, 255); }

    BgraView view() const { return {bytes.data(), width, height, static_cast<std::ptrdiff_t>(width) * 4}; }
    MutableBgraView mutableView() { return {bytes.data(), width, height, static_cast<std::ptrdiff_t>(width) * 4}; }
};

} // namespace nemi::test
