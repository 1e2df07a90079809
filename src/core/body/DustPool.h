#pragma once

#include <vector>

namespace nemi {

// The puffs a hard landing kicks up, in points from the feet (y up). The
// pool keeps a fixed set of puffs, one per dust sprite, and reuses them.
struct DustPool {
    struct Puff {
        bool alive = false;
        double age = 0;
        double x = 0;
        double y = 0;
        double vx = 0;
        double vy = 0;
        bool operator==(const Puff&) const = default;
    };

    // Seconds a puff lives.
    static constexpr double lifetime = 0.4;

    explicit DustPool(int count = 8);

    // Emits 6 to 8 puffs for an impact of 900 pt/s or more, spread to either
    // side by `spread` points; the number emitted.
    int burst(double impact, double spread);
    void step(double dt);

    std::vector<Puff> puffs;
    int bursts = 0;

    bool operator==(const DustPool&) const = default;
};

} // namespace nemi
