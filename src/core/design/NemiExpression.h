#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>

namespace nemi {

// The faces of the brand mark. The raw value is the case name.
enum class NemiExpression { happy, thinking, working, delighted, sleepy, worried };

template <>
inline constexpr std::array<NemiExpression, 6> allCases<NemiExpression> = {NemiExpression::happy,
    NemiExpression::thinking, NemiExpression::working, NemiExpression::delighted, NemiExpression::sleepy,
    NemiExpression::worried};

QString rawValue(NemiExpression expression);

} // namespace nemi
