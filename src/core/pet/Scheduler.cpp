#include "core/pet/Scheduler.h"

#include <algorithm>
#include <vector>

namespace nemi {

using P = PersonalityState;

double Scheduler::holdDuration(PersonalityState activity, SeededGenerator& rng) const
{
    const double u = rng.unit();
    switch (activity) {
    case P::blink:
        return 0.25 + 0.2 * u;
    case P::yawn:
    case P::wake:
    case P::eat:
    case P::petted:
        return 1.2 + 1.2 * u;
    case P::sleep:
        return 12 + 12 * u;
    default:
        return minHold + (maxHold - minHold) * u;
    }
}

std::map<PersonalityState, double> Scheduler::weights(const Mood& mood, double now, const Cooldowns& cooldowns) const
{
    const double e = mood.energy;
    const double a = mood.attention;
    std::map<PersonalityState, double> w;
    if (!roams) {
        w[P::idle] = 1;
    } else {
        w[P::idle] = 0.55;
        w[P::sit] = 1.15;
        w[P::groom] = 0.55;
        w[P::yawn] = 0.4;
        w[P::lookAtCursor] = 1.4 + 1.6 * a;
        w[P::sleep] = e < 0.25 ? 1.1 : 0.22;
        w[P::eat] = 0.12;
        w[P::walk] = 3.2 + 2 * e;
        w[P::run] = 1.2 + 1.4 * e;
        w[P::chaseCursor] = 1.5 + 1.8 * e * a;
        if (capabilities) {
            if (!capabilities->canWalk)
                w[P::walk] = 0;
            if (!capabilities->canRun) {
                w[P::run] = 0;
                if (!capabilities->canWalk)
                    w[P::chaseCursor] = 0;
            }
            if (!capabilities->turnsInPlace) {
                w[P::chaseCursor] = 0;
                w[P::walk] *= flipOnlyWalkShare;
            }
        }
        if (mood.fullness < 0.3) {
            w[P::walk] *= 0.45;
            w[P::run] *= 0.2;
        }
    }
    for (const auto& [activity, until] : cooldowns) {
        if (until > now)
            w[activity] = 0;
    }
    const auto hopCooldown = cooldowns.find(P::hop);
    if (hopShare > 0 && (hopCooldown == cooldowns.end() || !(hopCooldown->second > now))) {
        const double share = std::min(hopShare, 0.9);
        double sum = 0;
        for (const auto& entry : w)
            sum += entry.second;
        w[P::hop] = share * sum / (1 - share);
    }
    std::erase_if(w, [](const auto& entry) { return !(entry.second > 0); });
    return w;
}

PersonalityState Scheduler::choose(const Mood& mood, double now, const Cooldowns& cooldowns,
    SeededGenerator& rng) const
{
    const auto w = weights(mood, now, cooldowns);
    double total = 0;
    for (const auto& entry : w)
        total += entry.second;
    if (!(total > 0))
        return P::idle;
    const double u = rng.unit();
    // Name order makes the draw independent of how the map is kept.
    std::vector<std::pair<PersonalityState, double>> ordered(w.begin(), w.end());
    std::sort(ordered.begin(), ordered.end(),
        [](const auto& x, const auto& y) { return rawValue(x.first) < rawValue(y.first); });
    double r = total * u;
    for (const auto& [activity, weight] : ordered) {
        r -= weight;
        if (r <= 0)
            return activity;
    }
    return P::idle;
}

} // namespace nemi
