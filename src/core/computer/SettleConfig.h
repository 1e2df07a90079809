#pragma once

#include <cstdint>

namespace nemi {

// How long and how closely the screen is watched before a step counts as done.
struct SettleConfig {
    double maxWait = 2.0; // seconds
    std::int64_t cellDelta = 12; // luma change of a cell that counts as movement

    bool operator==(const SettleConfig&) const = default;
};

} // namespace nemi
