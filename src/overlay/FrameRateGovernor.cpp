#include "overlay/FrameRateGovernor.h"

#include <algorithm>

namespace nemi {

float FrameRateGovernor::update(float wanted, double now)
{
    if (rate <= wanted) {
        rate = wanted;
        lowerSince.reset();
    } else if (!lowerSince) {
        lowerSince = now;
    } else if (now - *lowerSince >= lowerAfter) {
        rate = wanted;
        lowerSince.reset();
    }
    return rate;
}

void FrameRateGovernor::wake(float atLeast)
{
    rate = std::max(rate, atLeast);
    lowerSince.reset();
}

} // namespace nemi
