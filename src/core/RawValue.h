#pragma once

#include <QString>

#include <array>
#include <optional>

namespace nemi {

// Reading an enumeration back from its fixed text. Each enumeration with fixed
// texts specialises this next to a `QString rawValue(E)` overload; an unknown
// text gives no value.
template <typename E>
std::optional<E> fromRaw(const QString& raw);

// Enumerations whose cases are listed specialise allCases<E> with a std::array
// in declaration order; their fromRaw is then the lookup below.
template <typename E>
inline constexpr std::array<E, 0> allCases{};

template <typename E>
std::optional<E> fromRawAmongAllCases(const QString& raw)
{
    for (const E value : allCases<E>) {
        if (rawValue(value) == raw) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace nemi
