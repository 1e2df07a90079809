#pragma once

#include <optional>

namespace nemi {

// A tap on the cat toggles the chat bar; one that follows the last counted
// tap too soon is a bounce of the same press and is dropped without moving
// the last tap on.
class CatTapRule {
public:
    static constexpr double minimumInterval = 0.35;

    // Whether the tap at `now` (seconds on a monotonic clock) counts.
    bool accept(double now);

private:
    std::optional<double> last_;
};

} // namespace nemi
