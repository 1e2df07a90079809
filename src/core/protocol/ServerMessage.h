#pragma once

#include "core/protocol/ComputerEvent.h"
#include "core/protocol/JSONValue.h"
#include "core/protocol/ServerEvent.h"
#include "core/protocol/ToolCall.h"

#include <QString>

#include <optional>
#include <variant>

namespace nemi {

// What the service sends on the agent socket. Texts read like
// ProtocolCodec::string, so a known type with a bare payload still yields its
// case with empty texts.
struct ServerMessage {
    struct AgentState {
        QString task;
        QString state;
        QString label;
        bool operator==(const AgentState&) const = default;
    };
    struct ApprovalRequest {
        QString id;
        QString action;
        QString risk;
        QString preview;
        bool operator==(const ApprovalRequest&) const = default;
    };
    struct TaskDone {
        QString task;
        QString summary;
        std::optional<QString> conversation;
        bool operator==(const TaskDone&) const = default;
    };
    struct AgentConversation {
        QString task;
        QString conversation;
        QString title;
        bool operator==(const AgentConversation&) const = default;
    };
    struct AgentMessage {
        QString task;
        std::optional<QString> text;
        std::optional<QString> delta;
        bool operator==(const AgentMessage&) const = default;
    };
    struct Reminder {
        QString id;
        QString text;
        bool operator==(const Reminder&) const = default;
    };
    struct CatJob {
        QString jobID;
        QString stage;
        bool operator==(const CatJob&) const = default;
    };
    struct CatReady {
        QString jobID;
        QString catID;
        bool operator==(const CatReady&) const = default;
    };
    // A type outside the fixed set, kept with its payload (without "v" and
    // "type") for the typed readings below.
    struct Unknown {
        QString type;
        JSONObject payload;
        bool operator==(const Unknown&) const = default;
    };
    struct AccountUpdate {
        bool operator==(const AccountUpdate&) const = default;
    };
    struct Pong {
        bool operator==(const Pong&) const = default;
    };

    using Payload = std::variant<AgentState, ToolCall, ApprovalRequest, TaskDone, AgentConversation, AgentMessage,
        Reminder, CatJob, CatReady, Unknown, AccountUpdate, Pong>;

    Payload payload;

    // The "type" text; for an unknown message the type it came with.
    QString type() const;

    // Built from a type and its payload (without "v" and "type").
    static ServerMessage read(const QString& type, const JSONObject& payload);

    // The readings of an unknown message; nothing for the fixed cases.
    std::optional<ComputerEvent> computerEvent() const;
    std::optional<ServerEvent> event() const;

    bool operator==(const ServerMessage&) const = default;
};

} // namespace nemi
