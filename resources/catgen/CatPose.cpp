#include "CatPose.h"

namespace nemi::catgen {

CatPose mix(const CatPose& a, const CatPose& b, double t)
{
    CatPose out;
    for (const auto field : kPoseFields) {
        out.*field = a.*field + (b.*field - a.*field) * t;
    }
    return out;
}

} // namespace nemi::catgen
