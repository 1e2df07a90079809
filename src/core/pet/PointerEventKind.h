#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>
#include <optional>

namespace nemi {

// A pointer button event.
enum class PointerEventKind {
    down,
    up,
    drag,
};

QString rawValue(PointerEventKind value);

template <>
std::optional<PointerEventKind> fromRaw<PointerEventKind>(const QString& raw);

} // namespace nemi
