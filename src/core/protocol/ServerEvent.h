#pragma once

#include "core/protocol/JSONValue.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

namespace nemi {

// Service news that arrives as a message type outside the fixed set. Text
// fields read like ProtocolCodec::string; optional ones only take a JSON
// string.
struct ServerEvent {
    struct AgentTool {
        QString task;
        QString id;
        QString name;
        QString label;
        QString runsOn;
        QString status;
        bool operator==(const AgentTool&) const = default;
    };
    struct PetReact {
        QString task;
        QString gesture;
        bool operator==(const PetReact&) const = default;
    };
    struct TaskFinished {
        QString task;
        QString status;
        std::optional<QString> conversation;
        std::optional<QString> code;
        bool operator==(const TaskFinished&) const = default;
    };
    struct RemindersChanged {
        QString reason;
        bool operator==(const RemindersChanged&) const = default;
    };
    struct ScheduleResult {
        QString schedule;
        QString run;
        QString name;
        QString status;
        std::optional<QString> reason;
        std::optional<QString> summary;
        std::optional<QString> conversation;
        bool operator==(const ScheduleResult&) const = default;
    };
    struct NotionSync {
        QString status;
        std::int64_t changed = 0;
        std::optional<QString> lastSyncAt;
        std::optional<QString> error;
        bool operator==(const NotionSync&) const = default;
    };
    struct DevicesState {
        bool macOnline = false;
        bool operator==(const DevicesState&) const = default;
    };
    struct SchedulesChanged {
        bool operator==(const SchedulesChanged&) const = default;
    };

    std::variant<AgentTool, PetReact, TaskFinished, RemindersChanged, ScheduleResult, NotionSync, DevicesState,
        SchedulesChanged>
        value;

    // Nothing for a type that is not one of these events.
    static std::optional<ServerEvent> read(const QString& type, const JSONObject& payload);

    bool operator==(const ServerEvent&) const = default;
};

} // namespace nemi
