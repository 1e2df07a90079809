#include "system/DrawnRegions.h"

namespace nemi {

void DrawnRegions::set(std::int64_t window, const QRegion& region)
{
    const std::lock_guard lock(mutex_);
    regions_.insert_or_assign(window, region);
}

void DrawnRegions::forget(std::int64_t window)
{
    const std::lock_guard lock(mutex_);
    regions_.erase(window);
}

std::optional<QRegion> DrawnRegions::of(std::int64_t window) const
{
    const std::lock_guard lock(mutex_);
    const auto found = regions_.find(window);
    return found == regions_.end() ? std::nullopt : std::optional(found->second);
}

} // namespace nemi
