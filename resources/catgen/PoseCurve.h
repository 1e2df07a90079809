#pragma once

#include "CatPose.h"

#include <vector>

namespace nemi::catgen {

// A pose at a frame.
struct PoseKey {
    double frame;
    CatPose pose;
};

// A smooth path through keyed poses. Each field follows a monotone cubic, so
// it never overshoots its keys: a paw keyed on the floor stays on it, and a
// value held between two keys holds still. The path starts and ends at rest;
// a looping path instead wraps from its last key back to its first, one
// period later.
class PoseCurve {
public:
    // Keys in ascending frame order, at least one.
    static PoseCurve through(std::vector<PoseKey> keys);
    static PoseCurve looping(std::vector<PoseKey> keys, double period);

    CatPose at(double frame) const;

private:
    PoseCurve(std::vector<PoseKey> keys, double period);

    std::vector<PoseKey> m_keys;
    double m_period; // 0 for a path that does not loop
    std::vector<CatPose> m_slopes;
};

} // namespace nemi::catgen
