#include "core/pet/SurfaceExtractor.h"

#include <algorithm>
#include <cstddef>

namespace nemi::SurfaceExtractor {

namespace {

// A group of side-by-side screens sharing one floor.
struct Run {
    std::size_t first = 0;
    std::vector<std::int64_t> ids;
    double y = 0;
    double x0 = 0;
    double x1 = 0;
};

bool overlapsWithArea(const Rect& frame, const Rect& b)
{
    return frame.x < b.x + b.w && b.x < frame.x + frame.w && b.y < frame.y + frame.h && frame.y < b.y + b.h;
}

bool isSurfaceCandidate(
    const WindowRecord& window, const std::vector<ScreenDesc>& screens, const std::set<std::int64_t>& ownPIDs)
{
    if (ownPIDs.contains(window.ownerPID) || window.layer != 0 || !(window.alpha >= 0.1)
        || !(window.bounds.w >= 120) || !(window.bounds.h >= 40))
        return false;
    return std::any_of(screens.begin(), screens.end(),
        [&](const ScreenDesc& screen) { return overlapsWithArea(screen.frame, window.bounds); });
}

Surface floorOf(const Run& run)
{
    QString id = QStringLiteral("floor-");
    for (std::size_t i = 0; i < run.ids.size(); ++i) {
        if (i > 0)
            id += QLatin1Char('+');
        id += QString::number(run.ids[i]);
    }
    return Surface{id, std::nullopt, run.y, run.x0, run.x1};
}

} // namespace

std::vector<Surface> floors(const std::vector<ScreenDesc>& screens)
{
    std::vector<std::size_t> order(screens.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return screens[a].visibleFrame.y < screens[b].visibleFrame.y;
    });

    std::vector<std::vector<std::size_t>> rows;
    for (const std::size_t index : order) {
        if (rows.empty() || screens[index].visibleFrame.y - screens[rows.back().front()].visibleFrame.y >= 0.5)
            rows.emplace_back();
        rows.back().push_back(index);
    }

    std::vector<Run> runs;
    for (auto& row : rows) {
        std::stable_sort(row.begin(), row.end(), [&](std::size_t a, std::size_t b) {
            return screens[a].visibleFrame.x < screens[b].visibleFrame.x;
        });
        bool open = false;
        for (const std::size_t index : row) {
            const Rect& v = screens[index].visibleFrame;
            if (open && v.x <= runs.back().x1 + 0.5) {
                Run& run = runs.back();
                run.ids.push_back(screens[index].id);
                run.x1 = std::max(run.x1, v.x + v.w);
                run.y = std::min(run.y, v.y);
                run.first = std::min(run.first, index);
            } else {
                runs.push_back(Run{index, {screens[index].id}, v.y, v.x, v.x + v.w});
                open = true;
            }
        }
    }
    std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.first < b.first; });

    std::vector<Surface> result;
    result.reserve(runs.size());
    for (const Run& run : runs)
        result.push_back(floorOf(run));
    return result;
}

std::vector<Surface> extract(const std::vector<WindowRecord>& windows, const std::vector<ScreenDesc>& screens,
    double minStandWidth, const std::set<std::int64_t>& ownPIDs)
{
    std::vector<Surface> result = floors(screens);
    std::vector<const WindowRecord*> candidates;
    for (const WindowRecord& window : windows) {
        if (isSurfaceCandidate(window, screens, ownPIDs))
            candidates.push_back(&window);
    }

    // Pieces of the current edge, one list per screen; buffers are reused.
    std::vector<std::vector<Interval>> pieces(screens.size());
    std::vector<Interval> cut;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Rect& c = candidates[i]->bounds;
        const double top = c.y + c.h;
        const Interval span(c.x, c.x + c.w);
        std::size_t left = 0;
        for (std::size_t k = 0; k < screens.size(); ++k) {
            const ScreenDesc& screen = screens[k];
            pieces[k].clear();
            // An edge above the visible area (under a panel, or a full-screen
            // window) gives nothing on this screen.
            if (!(top <= screen.visibleFrame.y + screen.visibleFrame.h + 0.5))
                continue;
            const double lo = std::max(span.x0(), screen.frame.x);
            const double hi = std::min(span.x1(), screen.frame.x + screen.frame.w);
            if (lo < hi) {
                pieces[k].emplace_back(lo, hi);
                ++left;
            }
        }
        // Only windows in front whose body crosses this edge hide part of it.
        // Cutting order does not change what remains, so stop once nothing does.
        for (std::size_t j = 0; j < i && left > 0; ++j) {
            const Rect& o = candidates[j]->bounds;
            if (!(o.y < top && top < o.y + o.h))
                continue;
            const Interval front(o.x, o.x + o.w);
            left = 0;
            for (std::vector<Interval>& screenPieces : pieces) {
                cut.clear();
                for (const Interval& piece : screenPieces) {
                    if (!piece.intersection(front)) {
                        cut.push_back(piece);
                        continue;
                    }
                    const std::vector<Interval> rest = piece.subtracting(front);
                    cut.insert(cut.end(), rest.begin(), rest.end());
                }
                screenPieces.swap(cut);
                left += screenPieces.size();
            }
        }
        std::int64_t n = 0;
        for (const std::vector<Interval>& screenPieces : pieces) {
            for (const Interval& piece : screenPieces) {
                if (!(piece.width() >= minStandWidth))
                    continue;
                const std::int64_t windowId = candidates[i]->id;
                result.push_back(Surface{QString::number(windowId) + QLatin1Char('-') + QString::number(n),
                    windowId, top, piece.x0(), piece.x1()});
                ++n;
            }
        }
    }
    return result;
}

} // namespace nemi::SurfaceExtractor
