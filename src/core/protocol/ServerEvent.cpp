#include "core/protocol/ServerEvent.h"

#include "core/protocol/ProtocolCodec.h"

namespace nemi {

std::optional<ServerEvent> ServerEvent::read(const QString& type, const JSONObject& payload)
{
    const auto text = [&](const char* key) { return ProtocolCodec::string(payload, QLatin1String(key)); };
    const auto stringOnly = [&](const char* key) { return ProtocolCodec::stringOnly(payload, QLatin1String(key)); };
    if (type == QLatin1String("agent.tool")) {
        return ServerEvent{AgentTool{text("task"), text("id"), text("name"), text("label"), text("runsOn"), text("status")}};
    }
    if (type == QLatin1String("pet.react")) {
        return ServerEvent{PetReact{text("task"), text("gesture")}};
    }
    if (type == QLatin1String("task.finished")) {
        return ServerEvent{TaskFinished{text("task"), text("status"), stringOnly("conversation"), stringOnly("code")}};
    }
    if (type == QLatin1String("reminders.changed")) {
        return ServerEvent{RemindersChanged{text("reason")}};
    }
    if (type == QLatin1String("schedule.result")) {
        return ServerEvent{ScheduleResult{text("schedule"), text("run"), text("name"), text("status"),
            stringOnly("reason"), stringOnly("summary"), stringOnly("conversation")}};
    }
    if (type == QLatin1String("notion.sync")) {
        return ServerEvent{NotionSync{text("status"), ProtocolCodec::integer(payload, QStringLiteral("changed")),
            stringOnly("lastSyncAt"), stringOnly("error")}};
    }
    if (type == QLatin1String("devices.state")) {
        return ServerEvent{
            DevicesState{ProtocolCodec::optionalBool(payload, QStringLiteral("macOnline")).value_or(false)}};
    }
    if (type == QLatin1String("schedules.changed")) {
        return ServerEvent{SchedulesChanged{}};
    }
    return std::nullopt;
}

} // namespace nemi
