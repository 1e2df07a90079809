#include "core/protocol/ServerMessage.h"

#include "core/protocol/ProtocolCodec.h"

#include <type_traits>

namespace nemi {

QString ServerMessage::type() const
{
    return std::visit(
        [](const auto& message) {
            using T = std::decay_t<decltype(message)>;
            if constexpr (std::is_same_v<T, AgentState>) {
                return QStringLiteral("agent.state");
            } else if constexpr (std::is_same_v<T, ToolCall>) {
                return QStringLiteral("tool.call");
            } else if constexpr (std::is_same_v<T, ApprovalRequest>) {
                return QStringLiteral("approval.request");
            } else if constexpr (std::is_same_v<T, TaskDone>) {
                return QStringLiteral("task.done");
            } else if constexpr (std::is_same_v<T, AgentConversation>) {
                return QStringLiteral("agent.conversation");
            } else if constexpr (std::is_same_v<T, AgentMessage>) {
                return QStringLiteral("agent.message");
            } else if constexpr (std::is_same_v<T, Reminder>) {
                return QStringLiteral("reminder");
            } else if constexpr (std::is_same_v<T, CatJob>) {
                return QStringLiteral("cat.job");
            } else if constexpr (std::is_same_v<T, CatReady>) {
                return QStringLiteral("cat.ready");
            } else if constexpr (std::is_same_v<T, Unknown>) {
                return message.type;
            } else if constexpr (std::is_same_v<T, AccountUpdate>) {
                return QStringLiteral("account.update");
            } else {
                static_assert(std::is_same_v<T, Pong>);
                return QStringLiteral("pong");
            }
        },
        payload);
}

ServerMessage ServerMessage::read(const QString& type, const JSONObject& payload)
{
    const auto text = [&](const char* key) { return ProtocolCodec::string(payload, QLatin1String(key)); };
    const auto optionalText = [&](const char* key) { return ProtocolCodec::optionalString(payload, QLatin1String(key)); };
    if (type == QLatin1String("agent.state")) {
        return {AgentState{text("task"), text("state"), text("label")}};
    }
    if (type == QLatin1String("tool.call")) {
        return {ToolCall::fromWire(payload)};
    }
    if (type == QLatin1String("approval.request")) {
        return {ApprovalRequest{text("id"), text("action"), text("risk"), text("preview")}};
    }
    if (type == QLatin1String("task.done")) {
        return {TaskDone{text("task"), text("summary"), optionalText("conversation")}};
    }
    if (type == QLatin1String("agent.conversation")) {
        return {AgentConversation{text("task"), text("conversation"), text("title")}};
    }
    if (type == QLatin1String("agent.message")) {
        return {AgentMessage{text("task"), optionalText("text"), optionalText("delta")}};
    }
    if (type == QLatin1String("reminder")) {
        return {Reminder{text("id"), text("text")}};
    }
    if (type == QLatin1String("cat.job")) {
        return {CatJob{text("jobId"), text("stage")}};
    }
    if (type == QLatin1String("cat.ready")) {
        return {CatReady{text("jobId"), text("catId")}};
    }
    if (type == QLatin1String("account.update")) {
        return {AccountUpdate{}};
    }
    if (type == QLatin1String("pong")) {
        return {Pong{}};
    }
    return {Unknown{type, payload}};
}

std::optional<ComputerEvent> ServerMessage::computerEvent() const
{
    const auto* unknown = std::get_if<Unknown>(&payload);
    return unknown ? ComputerEvent::read(unknown->type, unknown->payload) : std::nullopt;
}

std::optional<ServerEvent> ServerMessage::event() const
{
    const auto* unknown = std::get_if<Unknown>(&payload);
    return unknown ? ServerEvent::read(unknown->type, unknown->payload) : std::nullopt;
}

} // namespace nemi
