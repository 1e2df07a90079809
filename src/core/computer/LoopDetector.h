#pragma once

#include "core/protocol/ComputerAction.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace nemi {

// Whether the model is going round in circles.
struct LoopSignal {
    // How often the step was taken on that screen within the window, the
    // latest included; 0 while it is below the threshold.
    int repeats = 0;

    bool isStuck() const { return repeats > 0; }

    bool operator==(const LoopSignal&) const = default;
};

// Notices the model repeating one step on an unchanged screen: each step is
// kept with the hash of the screen after it, and the same step on the same
// screen a third time within the last eight steps is a loop. A plain value,
// one per task.
class LoopDetector {
public:
    // Repeats of the same step on the same screen that count as a loop.
    static constexpr int threshold = 3;
    // The steps remembered.
    static constexpr std::size_t window = 8;

    LoopSignal record(const ComputerAction& action, std::uint64_t frameHash);
    void reset() { history_.clear(); }

    // The step's arguments as the model wrote them, names in order: two
    // steps with the same arguments have the same key.
    static QString key(const ComputerAction& action);

    bool operator==(const LoopDetector&) const = default;

private:
    struct Entry {
        QString key;
        std::uint64_t hash = 0;

        bool operator==(const Entry&) const = default;
    };

    std::vector<Entry> history_; // oldest first
};

} // namespace nemi
