#include "core/clips/HandOffPolicy.h"

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

constexpr double kShortestRamp = 0.001;
constexpr int kHalvings = 40;

} // namespace

double HandOffPolicy::finishRate(double waited) const
{
    if (!(fastFinishRate > 1)) {
        return 1;
    }
    double t = waited / std::max(fastFinishRamp, kShortestRamp);
    t = t > 0 ? std::min(t, 1.0) : 0.0;
    return 1 + (fastFinishRate - 1) * t * t * (3 - 2 * t);
}

double HandOffPolicy::secondsToPlay(double clipSeconds, double waited) const
{
    if (!(clipSeconds > 0)) {
        return 0;
    }
    if (!(fastFinishRate > 1)) {
        return clipSeconds;
    }
    const double r = fastFinishRate;
    const double ramp = std::max(fastFinishRamp, kShortestRamp);
    const double start = std::max(waited, 0.0);
    // Clip time played after s seconds of waiting: the integral of finishRate.
    const auto played = [&](double s) {
        const double u = s / ramp;
        const double g = u <= 1 ? u * u * u - u * u * u * u / 2 : u - 0.5;
        return s + (r - 1) * ramp * g;
    };
    const double target = played(start) + clipSeconds;
    double end = 0;
    if (played(ramp) > target) {
        double lo = start;
        double hi = ramp;
        for (int i = 0; i < kHalvings; ++i) {
            const double mid = (lo + hi) / 2;
            if (played(mid) < target) {
                lo = mid;
            } else {
                hi = mid;
            }
        }
        end = (lo + hi) / 2;
    } else {
        end = ramp + (target - played(ramp)) / r;
    }
    return end - start;
}

} // namespace nemi
