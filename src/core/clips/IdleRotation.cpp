#include "core/clips/IdleRotation.h"

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

constexpr double kHighestRoll = 0.999999;

} // namespace

const std::vector<std::pair<QString, double>>& IdleRotation::gaps()
{
    static const std::vector<std::pair<QString, double>> table{
        {QStringLiteral("yawn"), 180},
        {QStringLiteral("stretch"), 180},
        {QStringLiteral("groom"), 120},
        {QStringLiteral("lick"), 120},
        {QStringLiteral("look"), 25},
    };
    return table;
}

std::optional<QString> IdleRotation::next(const std::vector<Entry>& entries, const std::optional<QString>& previous,
    int repeats, double roll, const SinceStart& since)
{
    std::vector<const Entry*> candidates;
    double total = 0;
    for (const Entry& entry : entries) {
        // Weights come from pack manifests: only finite positive ones count.
        if (!(entry.weight > 0) || !std::isfinite(entry.weight)) {
            continue;
        }
        const auto elapsed = since(entry.name);
        if (elapsed && !(*elapsed >= entry.gap)) {
            continue;
        }
        candidates.push_back(&entry);
        total += entry.weight;
    }
    if (candidates.empty()) {
        return std::nullopt;
    }
    const double target = (roll > 0 ? std::min(roll, kHighestRoll) : 0.0) * total;
    std::size_t pick = candidates.size() - 1;
    double running = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        running += candidates[i]->weight;
        if (running > target) {
            pick = i;
            break;
        }
    }
    if (previous && candidates[pick]->name == *previous && repeats >= 1 && candidates.size() > 1
        && candidates[pick]->weight <= total / 2) {
        pick = (pick + 1) % candidates.size();
    }
    return candidates[pick]->name;
}

} // namespace nemi
