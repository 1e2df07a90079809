#include "core/overlay/IconBounce.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nemi::IconBounce {

double scale(double time)
{
    if (time <= 0 || time >= duration) {
        return 1;
    }
    return 1 + height * std::exp(-time / decay) * std::abs(std::sin(std::numbers::pi * time / period));
}

std::vector<double> samples(double rate)
{
    // The slack keeps a whole number of frames from gaining one by rounding.
    const int count = std::max(static_cast<int>(std::ceil(rate * duration - 1e-9)) + 1, 2);
    std::vector<double> scales;
    scales.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        scales.push_back(scale(duration * i / (count - 1)));
    }
    return scales;
}

} // namespace nemi::IconBounce
