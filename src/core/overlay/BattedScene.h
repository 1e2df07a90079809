#pragma once

#include <set>

namespace nemi {

// The scene a file tool's paw contact opens: the cat keeps its pose while
// the icons lifted in it wait to fly.
struct BattedScene {
    // The paw strike whose contact opened it.
    int strike = 0;
    // The flights lifted during it.
    std::set<int> copies;
    // Event-clock seconds of the latest lift; 0 until one.
    double lastLift = 0;
    // The file tool's work for the strike has ended.
    bool workDone = false;

    bool operator==(const BattedScene&) const = default;
};

} // namespace nemi
