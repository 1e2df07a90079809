#include "render/PoseFootprint.h"

#include "core/clips/RestWindows.h"

#include <algorithm>

namespace nemi {

namespace PoseFootprint {

double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

namespace {

double sourcePerDecoded(const DecodedClip& clip)
{
    return clip.pixelSize.width < 1 ? clip.sourceSize.width
                                    : static_cast<double>(clip.sourceSize.width) / clip.pixelSize.width;
}

std::optional<QRectF> medianFootprint(const DecodedClip& clip, const std::vector<std::int64_t>& frames)
{
    const auto n = static_cast<std::int64_t>(clip.footprints.size());
    std::vector<double> minX, maxX, minY, heights;
    for (const std::int64_t f : frames) {
        if (f < 0 || f >= n) {
            continue;
        }
        const PixelRect& fp = clip.footprints[static_cast<std::size_t>(f)];
        if (fp.width <= 0) {
            continue;
        }
        minX.push_back(fp.x);
        maxX.push_back(fp.right());
        minY.push_back(fp.y);
        heights.push_back(fp.height);
    }
    if (minX.empty()) {
        return std::nullopt;
    }
    const double r = sourcePerDecoded(clip);
    const double x = median(minX);
    const double right = median(maxX);
    const double width = right - x < 1 ? 1 : right - x;
    return QRectF(r * x, r * median(minY), r * width, r * median(heights));
}

std::vector<std::int64_t> framesOf(const FrameRange& range)
{
    std::vector<std::int64_t> frames;
    for (std::int64_t f = range.lower; f <= range.upper; ++f) {
        frames.push_back(f);
    }
    return frames;
}

std::vector<std::int64_t> span(std::int64_t first, std::int64_t last)
{
    return framesOf(FrameRange{first, last});
}

RestWindows windowsOf(const DecodedClip& clip, const ClipOverride* entry, std::int64_t n)
{
    if (entry) {
        if (auto declared = RestWindows::fromManifest(entry->rest, n)) {
            return *declared;
        }
    }
    return RestWindows::fromFrames(std::vector<std::int64_t>(clip.restFrames.begin(), clip.restFrames.end()), n);
}

double lerp(double a, double b, double p)
{
    return a + (b - a) * p;
}

} // namespace

std::optional<QRectF> of(const DecodedClip& clip, int at, const ClipOverride* entry)
{
    const auto n = static_cast<std::int64_t>(clip.footprints.size());
    if (n == 0) {
        return std::nullopt;
    }
    const std::int64_t f = std::clamp<std::int64_t>(at, 0, n - 1);
    const std::vector<std::int64_t> own{f};
    const RestWindows windows = windowsOf(clip, entry, n);
    const ClipKind& kind = clip.clip.kind;

    if (kind.isJump()) {
        return medianFootprint(clip, own);
    }
    if (!kind.isTransition()) {
        std::vector<std::int64_t> frames;
        for (const FrameRange& range : windows.ranges()) {
            const auto part = framesOf(range);
            frames.insert(frames.end(), part.begin(), part.end());
        }
        if (auto fp = medianFootprint(clip, frames)) {
            return fp;
        }
        return medianFootprint(clip, own);
    }

    const auto& ranges = windows.ranges();
    const bool hasHead = !ranges.empty() && ranges.front().lower == 0;
    const std::int64_t headEnd = hasHead ? ranges.front().upper : 0;
    const bool hasTail = !ranges.empty() && !(hasHead && ranges.size() == 1);
    const FrameRange tail = hasTail ? ranges.back() : FrameRange{n - 1, n - 1};
    const auto fallback = medianFootprint(clip, own);
    auto start = medianFootprint(clip, span(0, headEnd));
    auto end = medianFootprint(clip, framesOf(tail));
    if (!start) {
        start = fallback;
    }
    if (!end) {
        end = fallback;
    }
    if (!start || !end) {
        return std::nullopt;
    }
    double p = 1;
    if (headEnd < tail.lower) {
        p = static_cast<double>(std::clamp(f, headEnd, tail.lower) - headEnd) / static_cast<double>(tail.lower - headEnd);
    }
    const double left = lerp(start->left(), end->left(), p);
    const double right = lerp(start->right(), end->right(), p);
    return QRectF(left, lerp(start->top(), end->top(), p), right - left, lerp(start->height(), end->height(), p));
}

} // namespace PoseFootprint

} // namespace nemi
