#include "core/frames/FrameMeasures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace nemi {
namespace {

constexpr std::uint8_t kOpaqueAbove = 127;

// Adds rows [first, last] of the frame's alpha into a per-column maximum.
void columnMaxima(BgraView frame, int first, int last, std::vector<std::uint8_t>& maxima)
{
    maxima.assign(static_cast<std::size_t>(frame.width), 0);
    for (int y = first; y <= last; ++y) {
        const std::uint8_t* p = frame.row(y) + 3;
        for (std::size_t x = 0; x < maxima.size(); ++x) {
            maxima[x] = std::max(maxima[x], p[4 * x]);
        }
    }
}

// The first and one-past-last columns whose maximum is above `floor`, or nothing.
bool columnsAbove(const std::vector<std::uint8_t>& maxima, std::uint8_t floor, int& left, int& right)
{
    const auto above = [floor](std::uint8_t a) { return a > floor; };
    const auto first = std::find_if(maxima.begin(), maxima.end(), above);
    if (first == maxima.end()) {
        return false;
    }
    const auto last = std::find_if(maxima.rbegin(), maxima.rend(), above);
    left = static_cast<int>(first - maxima.begin());
    right = static_cast<int>(maxima.rend() - last);
    return true;
}

// The smallest rectangle holding every pixel whose alpha is above `floor`.
PixelRect boundsAbove(BgraView frame, std::uint8_t floor)
{
    if (frame.isNull()) {
        return {};
    }
    std::vector<std::uint8_t> maxima(static_cast<std::size_t>(frame.width), 0);
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t* p = frame.row(y) + 3;
        std::uint8_t rowMax = 0;
        for (std::size_t x = 0; x < maxima.size(); ++x) {
            const std::uint8_t a = p[4 * x];
            rowMax = std::max(rowMax, a);
            maxima[x] = std::max(maxima[x], a);
        }
        if (rowMax > floor) {
            if (top < 0) {
                top = y;
            }
            bottom = y;
        }
    }
    int left = 0;
    int right = 0;
    if (top < 0 || !columnsAbove(maxima, floor, left, right)) {
        return {};
    }
    return {left, top, right - left, bottom - top + 1};
}

} // namespace

PixelRect FrameMeasures::opaqueBounds(BgraView frame)
{
    return boundsAbove(frame, kOpaqueAbove);
}

PixelRect FrameMeasures::coveredBounds(BgraView frame)
{
    return boundsAbove(frame, 0);
}

PixelRect FrameMeasures::footprint(BgraView frame, PixelRect bounds)
{
    if (frame.isNull() || bounds.isEmpty()) {
        return {};
    }
    const int last = std::min(bounds.bottom() - 1, frame.height - 1);
    const auto quarterUp = static_cast<int>(std::floor(bounds.bottom() - 0.25 * bounds.height));
    const int first = std::max(0, std::min(last, quarterUp));
    if (last < first) {
        return {};
    }
    std::vector<std::uint8_t> maxima;
    columnMaxima(frame, first, last, maxima);
    int left = 0;
    int right = 0;
    if (!columnsAbove(maxima, kOpaqueAbove, left, right)) {
        return {};
    }
    return {left, first, right - left, last - first + 1};
}

PixelRect FrameMeasures::crop(std::span<const PixelRect> bounds, PixelSize frameSize)
{
    PixelRect covered;
    bool any = false;
    for (const PixelRect& b : bounds) {
        if (b.width > 0) {
            covered = any ? covered.united(b) : b;
            any = true;
        }
    }
    if (!any) {
        covered = {0, 0, 1, 1};
    }
    return covered.grown(2).intersected({0, 0, frameSize.width, frameSize.height});
}

} // namespace nemi

namespace nemi {

std::vector<PixelRect> FrameMeasures::opaqueShape(BgraView frame, bool mirrored)
{
    std::vector<PixelRect> rects;
    if (frame.isNull()) {
        return rects;
    }
    // The band being grown: where its rectangles start in `rects`, and its runs.
    std::size_t bandStart = 0;
    std::size_t bandSize = 0;
    std::vector<PixelRect> runs;
    for (int y = 0; y < frame.height; ++y) {
        runs.clear();
        const std::uint8_t* alpha = frame.row(y) + 3;
        for (int x = 0; x < frame.width;) {
            if (alpha[4 * x] <= kOpaqueAbove) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < frame.width && alpha[4 * x] > kOpaqueAbove) {
                ++x;
            }
            runs.push_back({mirrored ? frame.width - x : start, y, x - start, 1});
        }
        if (mirrored) {
            std::reverse(runs.begin(), runs.end());
        }
        const bool continues = !runs.empty() && runs.size() == bandSize
            && std::equal(runs.begin(), runs.end(), rects.begin() + static_cast<std::ptrdiff_t>(bandStart),
                [](const PixelRect& run, const PixelRect& band) { return run.x == band.x && run.width == band.width; });
        if (continues && rects[bandStart].bottom() == y) {
            for (std::size_t i = bandStart; i < rects.size(); ++i) {
                ++rects[i].height;
            }
            continue;
        }
        bandStart = rects.size();
        bandSize = runs.size();
        rects.insert(rects.end(), runs.begin(), runs.end());
    }
    return rects;
}

} // namespace nemi
