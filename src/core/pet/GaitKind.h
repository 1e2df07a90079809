#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>
#include <optional>

namespace nemi {

// Walking or running.
enum class GaitKind {
    walk,
    run,
};

QString rawValue(GaitKind value);

template <>
std::optional<GaitKind> fromRaw<GaitKind>(const QString& raw);

} // namespace nemi
