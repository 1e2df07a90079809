#include "computer/JudgedTargets.h"

#include "system/SystemAXProbe.h"

namespace nemi {

JudgedTargets::JudgedTargets(std::vector<GlobalPoint> points, std::vector<std::optional<ElementProbe>> elements)
    : points_(std::move(points))
    , elements_(std::move(elements))
{
}

bool JudgedTargets::changed(SystemAXProbe& ax) const
{
    for (std::size_t i = 0; i < points_.size(); ++i) {
        const std::optional<ElementProbe> then = i < elements_.size() ? elements_[i] : std::nullopt;
        if (ax.element(points_[i]) != then) {
            return true;
        }
    }
    return false;
}

} // namespace nemi
