#include "core/pet/SurfaceDebouncer.h"

#include <algorithm>

namespace nemi {

std::vector<Surface> SurfaceDebouncer::apply(const std::vector<Surface>& scan)
{
    std::map<QString, Surface> next;
    std::map<QString, std::int64_t> missing;
    for (const Surface& surface : scan) {
        next.insert_or_assign(surface.id, surface);
        missing.insert_or_assign(surface.id, 0);
    }
    for (const auto& [id, surface] : m_last) {
        if (next.contains(id))
            continue;
        const auto counted = m_missing.find(id);
        const std::int64_t count = (counted == m_missing.end() ? 0 : counted->second) + 1;
        if (count <= 1) {
            next.emplace(id, surface);
            missing.emplace(id, count);
        }
    }
    m_last = std::move(next);
    m_missing = std::move(missing);

    std::vector<Surface> result;
    result.reserve(m_last.size());
    for (const auto& entry : m_last)
        result.push_back(entry.second);
    // Stable over the id order, so equal edges always come out the same way.
    std::stable_sort(result.begin(), result.end(), [](const Surface& a, const Surface& b) {
        if (a.y != b.y)
            return a.y > b.y;
        return a.x0 < b.x0;
    });
    return result;
}

bool SurfaceDebouncer::keepsMissing() const
{
    return std::ranges::any_of(m_missing, [](const auto& entry) { return entry.second > 0; });
}

} // namespace nemi
