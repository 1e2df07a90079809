#include "core/clips/GaitPhase.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace nemi {

namespace {

constexpr double wholeFrame = 1e-9;

} // namespace

GaitPhase::GaitPhase(int count, std::vector<int> given)
    : frameCount(std::max(count, 1))
{
    std::set<int> kept;
    for (const int f : given) {
        if (f >= 0 && f < frameCount) {
            kept.insert(f);
        }
    }
    footfalls.assign(kept.begin(), kept.end());
    if (footfalls.empty()) {
        footfalls = {0};
    }
}

int GaitPhase::frameIndex() const
{
    const double n = frameCount;
    const double p = position - std::floor(position / n) * n;
    const double frame = std::trunc(p + wholeFrame);
    return std::isfinite(frame) ? std::clamp(static_cast<int>(frame), 0, frameCount - 1) : 0;
}

std::vector<double> GaitPhase::candidates() const
{
    const double n = frameCount;
    const double base = std::floor(position / n) * n;
    std::vector<double> result;
    for (int k = 0; k < 3; ++k) {
        for (const int f : footfalls) {
            result.push_back(base + k * n + f);
        }
    }
    return result;
}

void GaitPhase::brake(double distance, double speed, double timeToRest, double stride)
{
    const double n = frameCount;
    const double remaining = std::max(distance + speed * std::max(timeToRest, 0.0) * 0.5, 1e-6);
    if (!target) {
        const double desired = std::max(stride > 0 ? remaining / stride * n : n * 0.5, 0.001);
        std::optional<double> best;
        double bestScore = 0;
        for (const double c : candidates()) {
            const double ahead = c - position;
            if (ahead <= wholeFrame) {
                continue;
            }
            const double score = std::abs(std::log(ahead / desired));
            if (!best || score < bestScore - 1e-12) {
                best = c;
                bestScore = score;
            }
        }
        target = best.value_or(position + n);
    }
    position += std::min(distance / remaining, 1.0) * std::max(*target - position, 0.0);
}

void GaitPhase::finish(double dt, double loopSeconds)
{
    const double n = frameCount;
    if (!target) {
        const bool whole = position == std::floor(position);
        if (whole && std::find(footfalls.begin(), footfalls.end(), frameIndex()) != footfalls.end()) {
            return;
        }
        const auto ahead = candidates();
        const auto next
            = std::find_if(ahead.begin(), ahead.end(), [this](double c) { return c - position > wholeFrame; });
        target = next != ahead.end() ? *next : position + n;
    }
    const double step = std::max(dt, 0.0) / std::max(loopSeconds, 1e-6) * n;
    position = std::min(position + step, *target);
    if (position >= *target) {
        position = *target;
        target.reset();
    }
}

void GaitPhase::walk(double distance, double speed, double stride, double loopSeconds, double dt)
{
    const double n = frameCount;
    target.reset();
    if (stride > 0) {
        const double ratio = loopSeconds * speed / stride;
        const double k = ratio <= 2 ? 1 : (std::tanh(ratio - 2) + 2) / ratio;
        position += distance / stride * n * k;
    } else {
        position += std::max(dt, 0.0) / std::max(loopSeconds, 1e-6) * n;
    }
}

} // namespace nemi
