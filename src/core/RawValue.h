#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace nemi {

// Enumerations with fixed wire or storage strings declare their cases once as
// `allCases<E>` (a std::array in declaration order) and a `rawValue(E)`
// overload; reading a string back is then the same exact, case-sensitive
// lookup for every one of them.
template <typename E>
inline constexpr auto allCases = nullptr;

template <typename E>
std::optional<E> fromRaw(QStringView text)
{
    for (const E value : allCases<E>) {
        if (rawValue(value) == text) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace nemi
