#pragma once

#include <QString>

#include <expected>
#include <utility>

namespace nemi {

// The one failure type of operations whose error is a message (parsers,
// decoders, loaders). Subsystems with richer errors use their own E.
struct Error {
    QString message;

    bool operator==(const Error&) const = default;
};

template <typename T, typename E = Error>
using Result = std::expected<T, E>;

inline std::unexpected<Error> failure(QString message)
{
    return std::unexpected(Error{std::move(message)});
}

} // namespace nemi

// Ends the calling function with the error of `expected` (any std::expected)
// when it holds one; the caller's own std::expected takes the error. One
// statement: `NEMI_TRY(checkCancelled());`.
#define NEMI_TRY(expected)                                                                                             \
    if (auto&& nemiTried_ = (expected); nemiTried_) {                                                                  \
    } else                                                                                                             \
        return std::unexpected(std::move(nemiTried_).error())
