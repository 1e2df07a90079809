#pragma once

#include "core/protocol/JSONValue.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace nemi::fuzz {

// A property every input must keep; the fuzzer stops on the first input
// that breaks it.
inline void check(bool holds)
{
    if (!holds) {
        std::abort();
    }
}

// Fuzzers of tool calls read the first byte as their choice of tool and the
// rest as the JSON object of arguments.
inline std::optional<JSONObject> argumentsAfterFirstByte(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return std::nullopt;
    }
    auto args = decodeJSONObject(QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)));
    return args ? std::optional(std::move(*args)) : std::nullopt;
}

} // namespace nemi::fuzz
