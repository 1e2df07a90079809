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
inline constexpr std::array allCases<PointerEventKind> = {
    PointerEventKind::down,
    PointerEventKind::up,
    PointerEventKind::drag,
};

} // namespace nemi
