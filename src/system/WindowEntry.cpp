#include "system/WindowEntry.h"

#include <cmath>

namespace nemi {

std::optional<WindowEntry> WindowEntry::from(const WindowDescription& description)
{
    if (!description.number || !description.bounds) {
        return std::nullopt;
    }
    const GlobalRect& b = *description.bounds;
    return WindowEntry{*description.number, description.pid.value_or(0), description.ownerName.value_or(QString()),
        {b.x, b.y, std::abs(b.w), std::abs(b.h)}, description.alpha.value_or(1.0), description.layer.value_or(0), description.appID};
}

} // namespace nemi
