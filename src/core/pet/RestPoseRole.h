#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>
#include <optional>

namespace nemi {

// The part a rest pose plays: the standing hub, or a lying, drowsy or sleeping pose.
enum class RestPoseRole {
    hub,
    lying,
    drowsy,
    sleep,
};

QString rawValue(RestPoseRole value);

template <>
std::optional<RestPoseRole> fromRaw<RestPoseRole>(const QString& raw);

} // namespace nemi
