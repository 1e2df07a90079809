#include "core/frames/RestMeasure.h"

#include <algorithm>
#include <cstdlib>

namespace nemi {
namespace {

// How close a frame must stay to the first frame (in colour and in shape) and
// to the frame before it to count as still.
constexpr double kLikeFirstFrame = 4.0;
constexpr double kNotMoving = 1.6;
constexpr double kSameSilhouette = 0.99;

// The pixel at the centre of cell `index` of `cells` equal cells over `length`.
int cellCentre(int index, int cells, int length)
{
    const long long centre = (2LL * index + 1) * length / (2LL * cells);
    return static_cast<int>(std::min<long long>(centre, length - 1));
}

bool sameSilhouette(const RestMeasure::Sample& a, const RestMeasure::Sample& b)
{
    if (a.solid.empty() || b.solid.empty()) {
        return true;
    }
    const std::size_t n = std::min(a.solid.size(), b.solid.size());
    std::size_t both = 0;
    std::size_t either = 0;
    for (std::size_t i = 0; i < n; ++i) {
        both += a.solid[i] && b.solid[i] ? 1 : 0;
        either += a.solid[i] || b.solid[i] ? 1 : 0;
    }
    return either == 0 || static_cast<double>(both) / static_cast<double>(either) >= kSameSilhouette;
}

} // namespace

RestMeasure::Sample RestMeasure::sample(BgraView frame, int grid)
{
    const int columns = std::max(1, std::min(frame.width, grid));
    const int rows = std::max(1, std::min(grid, frame.height));
    const auto cells = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    // Every row samples the same columns: their byte offsets, worked out once.
    std::vector<int> offsets(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        offsets[static_cast<std::size_t>(c)] = 4 * cellCentre(c, columns, frame.width);
    }
    Sample result;
    result.rgb.resize(3 * cells);
    result.solid.resize(cells);
    result.covered.resize(cells);
    std::uint8_t* rgb = result.rgb.data();
    std::size_t cell = 0;
    for (int r = 0; r < rows; ++r) {
        const std::uint8_t* line = frame.row(cellCentre(r, rows, frame.height));
        for (const int offset : offsets) {
            const std::uint8_t* p = line + offset;
            const int a = p[3];
            // The premultiplied colour over a backdrop of grey 128: 128 behind
            // a transparent pixel, nothing behind an opaque one.
            const int backdrop = ((a * 128) ^ 32767) / 255;
            *rgb++ = static_cast<std::uint8_t>(std::min(p[2] + backdrop, 255));
            *rgb++ = static_cast<std::uint8_t>(std::min(p[1] + backdrop, 255));
            *rgb++ = static_cast<std::uint8_t>(std::min(p[0] + backdrop, 255));
            result.solid[cell] = a >= 128;
            result.covered[cell] = a > 2;
            ++cell;
        }
    }
    return result;
}

double RestMeasure::difference(const Sample& a, const Sample& b)
{
    const std::size_t n = std::min({a.rgb.size() / 3, b.rgb.size() / 3, a.covered.size(), b.covered.size()});
    long long sum = 0;
    long long counted = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!a.covered[i] && !b.covered[i]) {
            continue;
        }
        for (std::size_t k = 3 * i; k < 3 * i + 3; ++k) {
            sum += std::abs(int{a.rgb[k]} - int{b.rgb[k]});
        }
        ++counted;
    }
    return counted == 0 ? 0.0 : static_cast<double>(sum) / static_cast<double>(3 * counted);
}

std::vector<int> RestMeasure::stillFrames(std::span<const Sample> samples)
{
    std::vector<const Sample*> held;
    held.reserve(samples.size());
    for (const Sample& s : samples) {
        held.push_back(&s);
    }
    return stillFramesOf(held);
}

std::vector<int> RestMeasure::stillFramesOf(std::span<const Sample* const> samples)
{
    if (samples.empty()) {
        return {};
    }
    // A sample is like itself in every way: a held pose is not measured again.
    const auto likeFirst = [&](const Sample* s) {
        return s == samples[0] || (difference(*s, *samples[0]) <= kLikeFirstFrame && sameSilhouette(*s, *samples[0]));
    };
    std::vector<int> still{0};
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const bool moving = samples[i] != samples[i - 1] && difference(*samples[i], *samples[i - 1]) > kNotMoving;
        if (likeFirst(samples[i]) && !moving) {
            still.push_back(static_cast<int>(i));
        }
    }
    return still;
}

} // namespace nemi
