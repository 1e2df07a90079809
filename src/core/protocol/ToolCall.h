#pragma once

#include "core/protocol/JSONValue.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace nemi {

// A tool the service asks this device to run.
struct ToolCall {
    QString id;
    QString tool;
    JSONObject args;
    QString risk; // the service's risk tier name
    std::optional<QString> task;
    std::optional<std::int64_t> step;
    std::optional<QString> intent;
    std::optional<QDateTime> expiresAt;
    std::optional<QString> device; // the device the call is meant for

    // Never fails: mistyped fields read as empty or absent, and the device
    // tool host decides what such a call is worth.
    static ToolCall fromWire(const JSONObject& payload);

    bool operator==(const ToolCall&) const = default;
};

} // namespace nemi
