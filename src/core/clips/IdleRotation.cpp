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

std::optional<std::size_t> IdleRotation::pick(const std::vector<Entry>& entries,
    const std::optional<QString>& previous, int repeats, double roll, const SinceStart& since, const Skips& skips)
{
    // Asked at the end of every resting loop: the entries are walked twice
    // rather than gathered into a list.
    const auto eligible = [&](std::size_t i) {
        const Entry& entry = entries[i];
        // Weights come from pack manifests: only finite positive ones count.
        if (!(entry.weight > 0) || !std::isfinite(entry.weight) || (skips && skips(i))) {
            return false;
        }
        const auto elapsed = since(entry.name);
        return !elapsed || *elapsed >= entry.gap;
    };
    double total = 0;
    std::size_t count = 0;
    std::size_t last = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (eligible(i)) {
            total += entries[i].weight;
            ++count;
            last = i;
        }
    }
    if (count == 0) {
        return std::nullopt;
    }
    const double target = (roll > 0 ? std::min(roll, kHighestRoll) : 0.0) * total;
    std::size_t picked = last;
    double running = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!eligible(i)) {
            continue;
        }
        running += entries[i].weight;
        if (running > target) {
            picked = i;
            break;
        }
    }
    if (previous && entries[picked].name == *previous && repeats >= 1 && count > 1
        && entries[picked].weight <= total / 2) {
        // The next eligible entry, round to the first.
        std::size_t i = picked;
        do {
            i = (i + 1) % entries.size();
        } while (!eligible(i));
        picked = i;
    }
    return picked;
}

std::optional<QString> IdleRotation::next(const std::vector<Entry>& entries, const std::optional<QString>& previous,
    int repeats, double roll, const SinceStart& since)
{
    const auto picked = pick(entries, previous, repeats, roll, since);
    return picked ? std::optional(entries[*picked].name) : std::nullopt;
}

} // namespace nemi
