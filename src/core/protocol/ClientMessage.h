#pragma once

#include "core/protocol/DeviceHello.h"
#include "core/protocol/ToolProgress.h"
#include "core/protocol/ToolResult.h"

#include <QString>

#include <optional>
#include <variant>

namespace nemi {

// What this device sends to the service on the agent socket.
struct ClientMessage {
    struct TaskStart {
        QString task;
        QString prompt;
        std::optional<QString> conversation; // only when the request continues a chat
        bool operator==(const TaskStart&) const = default;
    };
    struct TaskCancel {
        QString task;
        bool operator==(const TaskCancel&) const = default;
    };
    struct ApprovalResponse {
        QString id;
        QString decision; // "approve" or "deny"
        bool operator==(const ApprovalResponse&) const = default;
    };
    struct Ping {
        bool operator==(const Ping&) const = default;
    };

    using Payload = std::variant<TaskStart, TaskCancel, ToolResult, ToolProgress, DeviceHello, ApprovalResponse, Ping>;

    Payload payload;

    // The "type" text.
    QString type() const;

    bool operator==(const ClientMessage&) const = default;
};

} // namespace nemi
