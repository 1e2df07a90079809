#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>

namespace nemi {

// The part a rest pose plays: the standing hub, or a lying, drowsy or sleeping pose.
enum class RestPoseRole {
    hub,
    lying,
    drowsy,
    sleep,
};

template <>
inline constexpr std::array<RestPoseRole, 4> allCases<RestPoseRole> = {
    RestPoseRole::hub,
    RestPoseRole::lying,
    RestPoseRole::drowsy,
    RestPoseRole::sleep,
};

QString rawValue(RestPoseRole value);

} // namespace nemi
