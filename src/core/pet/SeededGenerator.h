#pragma once

#include "core/pet/ClosedRange.h"

#include <cstdint>
#include <limits>

namespace nemi {

// SplitMix64. A value: a copy continues the same sequence on its own, so each
// owner keeps its generator and the order of draws alone fixes the outcome.
struct SeededGenerator {
    static constexpr std::uint64_t zeroSeedReplacement = 0x4d595df4d0f33173ULL;

    std::uint64_t state = zeroSeedReplacement;

    SeededGenerator() = default;
    explicit SeededGenerator(std::uint64_t seed) : state(seed == 0 ? zeroSeedReplacement : seed) {}

    std::uint64_t next()
    {
        state += 0x9e3779b97f4a7c15ULL;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // One of 0, 0.0001, ..., 0.9999: never 1.
    double unit() { return static_cast<double>(next() % 10000) / 10000.0; }

    double range(ClosedRange bounds) { return bounds.lower + (bounds.upper - bounds.lower) * unit(); }

    // Lets the generator stand wherever a standard random bit source is expected.
    using result_type = std::uint64_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return std::numeric_limits<result_type>::max(); }
    result_type operator()() { return next(); }

    bool operator==(const SeededGenerator&) const = default;
};

} // namespace nemi
