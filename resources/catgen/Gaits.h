#pragma once

#include "CatPose.h"

#include <array>

namespace nemi::catgen {

// The walk and the run as cycles: a paw on the floor sweeps back at one
// steady speed, so that it stays put while the cat travels that fast, then
// swings forward through the air.
struct Gait {
    int frames;   // one cycle, at the pack's frame rate
    double duty;  // share of the cycle each paw stands on the floor
    double sweep; // pixels a standing paw travels back
    double lift;  // how high a swinging paw rises
    double reach; // how far a swinging paw overshoots either end
    // Where in the cycle each paw touches down: near hind, near front, far
    // hind, far front.
    std::array<double, 4> touchdown;
    bool bounds;  // a run: the back flexes and the body leaves the floor

    // Pixels a second the cat travels for its standing paws to stay put.
    double speed() const;
    // The pose at a point of the cycle; the cycle repeats every whole number.
    CatPose at(double phase) const;

    static const Gait& walk();
    static const Gait& run();
};

// The pack's frame rate.
inline constexpr double kFramesPerSecond = 24;

} // namespace nemi::catgen
