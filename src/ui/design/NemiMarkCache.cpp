#include "ui/design/NemiMarkCache.h"

#include "ui/design/NemiMarkRenderer.h"

#include <algorithm>
#include <cmath>

namespace nemi {

const QImage& NemiMarkCache::image(NemiExpression expression, double side, double devicePixelRatio)
{
    const Key key{expression, static_cast<int>(std::lround(side * devicePixelRatio)),
        static_cast<int>(std::lround(devicePixelRatio * 100))};
    const auto found = entries_.find(key);
    if (found != entries_.end()) {
        found->second.second = ++uses_;
        return found->second.first;
    }
    if (entries_.size() >= capacity) {
        entries_.erase(std::min_element(entries_.begin(), entries_.end(),
            [](const auto& a, const auto& b) { return a.second.second < b.second.second; }));
    }
    ++renders_;
    return entries_.emplace(key, std::pair(NemiMarkRenderer::render(expression, side, devicePixelRatio), ++uses_))
        .first->second.first;
}

} // namespace nemi
