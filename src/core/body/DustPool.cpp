#include "core/body/DustPool.h"

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

constexpr double dustImpact = 900;

} // namespace

DustPool::DustPool(int count)
    : puffs(static_cast<std::size_t>(std::max(count, 0)))
{
}

int DustPool::burst(double impact, double spread)
{
    if (!(impact >= dustImpact) || puffs.empty()) {
        return 0;
    }
    const int count = std::min(6 + static_cast<int>(std::round(2 * std::min((impact - dustImpact) / 600, 1.0))), 8);
    ++bursts;
    const double power = 0.8 + 0.4 * std::clamp((impact - dustImpact) / 900, 0.0, 1.0);
    if (!std::isfinite(spread)) {
        spread = 0;
    }
    for (int i = 0; i < count; ++i) {
        const int j = i / 2;
        const double side = i % 2 == 0 ? 1 : -1;
        auto puff = std::find_if(puffs.begin(), puffs.end(), [](const Puff& p) { return !p.alive; });
        if (puff == puffs.end()) {
            puff = std::max_element(puffs.begin(), puffs.end(), [](const Puff& a, const Puff& b) { return a.age < b.age; });
        }
        *puff = {true, 0, spread * side * (0.3 + 0.1 * j), 2.0 + 2 * j, power * side * (70 + 22 * j), power * (26 + 9 * j)};
    }
    return count;
}

void DustPool::step(double dt)
{
    if (!(dt > 0) || !std::isfinite(dt) || std::none_of(puffs.begin(), puffs.end(), [](const Puff& p) { return p.alive; })) {
        return;
    }
    const double f = std::exp(-5 * dt);
    for (Puff& puff : puffs) {
        if (!puff.alive) {
            continue;
        }
        puff.age += dt;
        if (puff.age >= lifetime) {
            puff.alive = false;
            continue;
        }
        puff.x += puff.vx * dt;
        puff.y += puff.vy * dt;
        puff.vx *= f;
        puff.vy *= f;
    }
}

} // namespace nemi
