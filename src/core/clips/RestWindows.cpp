#include "core/clips/RestWindows.h"

#include "core/SaturatingInt.h"

#include <algorithm>

namespace nemi {

RestWindows::RestWindows(const std::vector<FrameRange>& ranges, std::int64_t frameCount)
    : m_frameCount(std::max<std::int64_t>(frameCount, 0))
{
    std::vector<FrameRange> sorted = ranges;
    std::stable_sort(
        sorted.begin(), sorted.end(), [](const FrameRange& a, const FrameRange& b) { return a.lower < b.lower; });
    const std::int64_t lastFrame = m_frameCount - 1;
    for (const FrameRange& range : sorted) {
        const std::int64_t lo = std::max<std::int64_t>(range.lower, 0);
        const std::int64_t hi = std::min(range.upper, lastFrame);
        if (hi < lo) {
            continue;
        }
        // Windows end at most at frameCount - 1, so upper + 1 cannot overflow.
        if (!m_ranges.empty() && m_ranges.back().upper + 1 >= lo) {
            m_ranges.back().upper = std::max(m_ranges.back().upper, hi);
        } else {
            m_ranges.push_back({lo, hi});
        }
    }
}

std::optional<RestWindows> RestWindows::fromManifest(
    const std::optional<std::vector<std::vector<std::int64_t>>>& rest, std::int64_t frameCount)
{
    if (!rest || rest->empty()) {
        return std::nullopt;
    }
    std::vector<FrameRange> ranges;
    for (const auto& pair : *rest) {
        const auto range = FrameRange::fromPair(pair);
        if (!range) {
            return std::nullopt;
        }
        ranges.push_back(*range);
    }
    return RestWindows(ranges, frameCount);
}

RestWindows RestWindows::fromFrames(const std::vector<std::int64_t>& frames, std::int64_t frameCount)
{
    std::vector<FrameRange> ranges;
    ranges.reserve(frames.size());
    for (std::int64_t frame : frames) {
        ranges.push_back({frame, frame});
    }
    return RestWindows(ranges, frameCount);
}

RestWindows RestWindows::narrowed(std::int64_t length) const
{
    std::vector<FrameRange> kept;
    std::copy_if(m_ranges.begin(), m_ranges.end(), std::back_inserter(kept),
        [&](const FrameRange& range) { return range.upper - range.lower + 1 < length; });
    return RestWindows(kept, m_frameCount);
}

RestWindows RestWindows::withoutLead() const
{
    std::vector<FrameRange> kept;
    std::copy_if(m_ranges.begin(), m_ranges.end(), std::back_inserter(kept),
        [](const FrameRange& range) { return !range.contains(0); });
    return RestWindows(kept, m_frameCount);
}

bool RestWindows::reached(std::int64_t previous, std::int64_t current) const
{
    return std::any_of(m_ranges.begin(), m_ranges.end(), [&](const FrameRange& range) {
        if (range.contains(current)) {
            return true;
        }
        if (current >= previous) {
            return range.lower > previous && range.lower <= current;
        }
        return range.lower > previous || range.lower <= current;
    });
}

std::int64_t RestWindows::framesUntil(std::int64_t current, bool loops) const
{
    for (const FrameRange& range : m_ranges) {
        if (range.contains(current)) {
            return 0;
        }
        if (range.lower > current) {
            return saturatingSub(range.lower, current);
        }
    }
    const std::int64_t toEnd = std::max<std::int64_t>(saturatingSub(m_frameCount, current), 0);
    if (loops && !m_ranges.empty()) {
        return saturatingAdd(toEnd, m_ranges.front().lower);
    }
    return toEnd;
}

} // namespace nemi
