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

Footprints::Footprints(const DecodedClip& clip, const ClipOverride* entry)
    : m_clip(&clip)
    , m_count(static_cast<std::int64_t>(clip.footprints.size()))
{
    if (m_count == 0) {
        return;
    }
    const ClipKind& kind = clip.clip.kind;
    if (kind.isJump()) {
        m_ownOnly = true;
        return;
    }
    const RestWindows windows = windowsOf(clip, entry, m_count);
    const auto& ranges = windows.ranges();
    if (!kind.isTransition()) {
        std::vector<std::int64_t> frames;
        for (const FrameRange& range : ranges) {
            const auto part = framesOf(range);
            frames.insert(frames.end(), part.begin(), part.end());
        }
        m_start = medianFootprint(clip, frames);
        m_ownOnly = !m_start;
        return;
    }
    const bool hasHead = !ranges.empty() && ranges.front().lower == 0;
    m_headEnd = hasHead ? ranges.front().upper : 0;
    const bool hasTail = !ranges.empty() && !(hasHead && ranges.size() == 1);
    const FrameRange tail = hasTail ? ranges.back() : FrameRange{m_count - 1, m_count - 1};
    m_tailStart = tail.lower;
    m_start = medianFootprint(clip, span(0, m_headEnd));
    m_end = medianFootprint(clip, framesOf(tail));
    m_eases = true;
}

std::optional<QRectF> Footprints::own(std::int64_t frame) const
{
    const PixelRect& fp = m_clip->footprints[static_cast<std::size_t>(frame)];
    if (fp.width <= 0) {
        return std::nullopt;
    }
    const double r = sourcePerDecoded(*m_clip);
    return QRectF(r * fp.x, r * fp.y, r * fp.width, r * fp.height);
}

std::optional<QRectF> Footprints::at(int frame) const
{
    if (m_count == 0) {
        return std::nullopt;
    }
    const std::int64_t f = std::clamp<std::int64_t>(frame, 0, m_count - 1);
    if (m_ownOnly) {
        return own(f);
    }
    if (!m_eases) {
        return m_start;
    }
    const auto start = m_start ? m_start : own(f);
    const auto end = m_end ? m_end : own(f);
    if (!start || !end) {
        return std::nullopt;
    }
    double p = 1;
    if (m_headEnd < m_tailStart) {
        p = static_cast<double>(std::clamp(f, m_headEnd, m_tailStart) - m_headEnd)
            / static_cast<double>(m_tailStart - m_headEnd);
    }
    const double left = lerp(start->left(), end->left(), p);
    const double right = lerp(start->right(), end->right(), p);
    return QRectF(left, lerp(start->top(), end->top(), p), right - left, lerp(start->height(), end->height(), p));
}

std::optional<QRectF> of(const DecodedClip& clip, int at, const ClipOverride* entry)
{
    return Footprints(clip, entry).at(at);
}

} // namespace PoseFootprint

} // namespace nemi
