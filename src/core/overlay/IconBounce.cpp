#include "core/overlay/IconBounce.h"

#include "core/overlay/IconFlight.h"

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
    const int count = IconFlight::sampleCount(rate, duration);
    std::vector<double> scales;
    scales.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        scales.push_back(scale(duration * i / (count - 1)));
    }
    return scales;
}

} // namespace nemi::IconBounce
