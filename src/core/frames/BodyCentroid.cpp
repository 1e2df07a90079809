#include "core/frames/BodyCentroid.h"

#include <algorithm>
#include <cstdint>

namespace nemi {

std::optional<FramePoint> BodyCentroid::of(BgraView frame)
{
    if (frame.isNull()) {
        return std::nullopt;
    }
    double total = 0;
    double sumX = 0;
    double sumY = 0;
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t* p = frame.row(y) + 3;
        std::uint64_t rowTotal = 0;
        std::uint64_t rowX = 0;
        for (int x = 0; x < frame.width; ++x) {
            const std::uint64_t w = p[4 * x];
            rowTotal += w;
            rowX += w * static_cast<std::uint64_t>(x);
        }
        total += static_cast<double>(rowTotal);
        sumX += static_cast<double>(rowX);
        sumY += static_cast<double>(rowTotal) * y;
    }
    if (total == 0) {
        return std::nullopt;
    }
    return FramePoint{sumX / total + 0.5, sumY / total + 0.5};
}

std::optional<FramePoint> BodyCentroid::median(const DecodedFrames& clip,
                                               const std::optional<std::vector<int>>& frames, int samples)
{
    const auto count = static_cast<int>(clip.frames.size());
    std::vector<int> candidates;
    if (frames) {
        std::copy_if(frames->begin(), frames->end(), std::back_inserter(candidates),
                     [count](int i) { return i < count; });
    } else {
        for (int i = 0; i < count; ++i) {
            candidates.push_back(i);
        }
    }
    if (candidates.empty() || clip.pixelSize.width < 1) {
        return std::nullopt;
    }
    const auto available = static_cast<int>(candidates.size());
    const int step = samples < 1 ? available : samples > available ? 1 : available / samples;
    const double sourcePerPixel = static_cast<double>(clip.sourceSize.width) / clip.pixelSize.width;
    std::vector<double> xs;
    std::vector<double> ys;
    for (int position = 0; position < available; position += step) {
        const int i = candidates[static_cast<std::size_t>(position)];
        if (i < 0 || i >= static_cast<int>(clip.bounds.size()) || clip.bounds[static_cast<std::size_t>(i)].width <= 0) {
            continue;
        }
        if (const auto centre = of(clip.frames[static_cast<std::size_t>(i)])) {
            xs.push_back(sourcePerPixel * (clip.crop.x + centre->x));
            ys.push_back(sourcePerPixel * (clip.crop.y + centre->y));
        }
    }
    if (xs.empty()) {
        return std::nullopt;
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    const std::size_t middle = xs.size() / 2;
    return FramePoint{xs[middle], ys[middle]};
}

} // namespace nemi
