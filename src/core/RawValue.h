#pragma once

#include <QString>

#include <optional>

namespace nemi {

// Reading an enumeration back from its fixed text. Each enumeration with fixed
// texts specialises this next to a `QString rawValue(E)` overload; an unknown
// text gives no value.
template <typename E>
std::optional<E> fromRaw(const QString& raw);

} // namespace nemi
