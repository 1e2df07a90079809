#pragma once

#include "core/pet/PetSnapshot.h"

#include <cstdint>

namespace nemi {

// One frame's accounting: how many engine steps to run and how far to blend.
struct StepPlan {
    std::int64_t count = 0;
    double alpha = 0;
    // The backlog was longer than allowed and was dropped.
    bool truncated = false;

    bool operator==(const StepPlan&) const = default;
};

// Cuts real frame time into whole engine steps of one fixed length, carrying
// the remainder and dropping the backlog of a stall so the cat does not race
// to catch up.
class FixedStepper {
public:
    // Feet that moved further than this in one step are drawn without blending.
    static constexpr double maxContinuousDistance = 48;

    FixedStepper(double step, double maxAccumulated) : m_step(step), m_maxAccumulated(maxAccumulated) {}

    double step() const { return m_step; }
    double maxAccumulated() const { return m_maxAccumulated; }
    double carry() const { return m_carry; }

    std::int64_t maxSubsteps() const;
    StepPlan advance(double realDt);
    void reset() { m_carry = 0; }

    // Blends the last two snapshots for drawing, except where blending would
    // draw something that never happened.
    static PetSnapshot interpolate(const PetSnapshot& prev, PetSnapshot cur, double alpha);

    bool operator==(const FixedStepper&) const = default;

private:
    double m_step;
    double m_maxAccumulated;
    double m_carry = 0;
};

} // namespace nemi
