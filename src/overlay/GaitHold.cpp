#include "overlay/GaitHold.h"

#include <algorithm>
#include <cmath>

namespace nemi {

GaitReadiness GaitHold::readiness(double now, const std::optional<GaitReadiness>& rendererHold)
{
    if (!rendererHold) {
        since_.reset();
        budget_.reset();
        return GaitReadiness::unrestricted();
    }
    if (!since_) {
        since_ = now;
    }
    if (!budget_) {
        const double budget = std::min(std::max(rendererHold->timeUntilReady + 1.5, 3.0), 12.0);
        budget_ = std::isnan(budget) ? 12.0 : budget;
    }
    return now - *since_ >= *budget_ ? GaitReadiness::unrestricted() : *rendererHold;
}

} // namespace nemi
