#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>
#include <optional>

namespace nemi {

// What a cat does when the pointer lets go of it.
enum class ReleaseMode {
    stay,
    fall,
    toss,
};

QString rawValue(ReleaseMode value);

template <>
std::optional<ReleaseMode> fromRaw<ReleaseMode>(const QString& raw);

} // namespace nemi
