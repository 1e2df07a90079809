#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace nemi {

// Which idle variant of a pose plays next: a weighted draw that avoids
// repeating a lesser variant and waits out each variant's gap.
struct IdleRotation {
    struct Entry {
        QString name;
        // Relative chance; 0 or less never plays.
        double weight = 1;
        // Seconds that must pass after the clip last started before it plays again.
        double gap = 0;
        bool operator==(const Entry&) const = default;
    };

    // Seconds since the named clip last started; none if it never did.
    using SinceStart = std::function<std::optional<double>(const QString& name)>;

    // Gaps by the first keyword the clip's variant contains; none means 0.
    static const std::vector<std::pair<QString, double>>& gaps();

    // `roll` is a random number from 0 to 1; `repeats` how often `previous`
    // has already repeated in a row.
    static std::optional<QString> next(const std::vector<Entry>& entries, const std::optional<QString>& previous,
        int repeats, double roll, const SinceStart& since);
    // Entries left out of the draw besides those above, by index.
    using Skips = std::function<bool(std::size_t index)>;
    // The same draw as next(), as the index of the entry drawn.
    static std::optional<std::size_t> pick(const std::vector<Entry>& entries, const std::optional<QString>& previous,
        int repeats, double roll, const SinceStart& since, const Skips& skips = {});
};

} // namespace nemi
