#pragma once

#include <algorithm>

namespace nemi {

// Frame measures work in whole pixels with the origin at the top-left corner
// and y growing downward (source, decoded and cropped frames alike).
struct PixelSize {
    int width = 0;
    int height = 0;

    bool operator==(const PixelSize&) const = default;
};

// A point inside a frame, in fractions of pixels (a body centre, say). Not the
// wire's PixelPoint, which is whole screenshot pixels.
struct FramePoint {
    double x = 0;
    double y = 0;

    bool operator==(const FramePoint&) const = default;
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelRect&) const = default;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    int right() const { return x + width; }
    int bottom() const { return y + height; }

    PixelRect united(const PixelRect& other) const
    {
        const int left = std::min(x, other.x);
        const int top = std::min(y, other.y);
        return {left, top, std::max(right(), other.right()) - left, std::max(bottom(), other.bottom()) - top};
    }

    // The empty rectangle when the two do not overlap.
    PixelRect intersected(const PixelRect& other) const
    {
        const int left = std::max(x, other.x);
        const int top = std::max(y, other.y);
        const int w = std::min(right(), other.right()) - left;
        const int h = std::min(bottom(), other.bottom()) - top;
        if (w <= 0 || h <= 0) {
            return {};
        }
        return {left, top, w, h};
    }

    PixelRect grown(int margin) const { return {x - margin, y - margin, width + 2 * margin, height + 2 * margin}; }
};

} // namespace nemi
