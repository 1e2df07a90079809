#include "core/protocol/ComputerEvent.h"

#include "core/protocol/ProtocolCodec.h"

namespace nemi {

namespace {

std::optional<QString> nonEmptyString(const JSONObject& payload, const QString& key)
{
    auto text = ProtocolCodec::stringOnly(payload, key);
    if (text && text->isEmpty()) {
        return std::nullopt;
    }
    return text;
}

} // namespace

std::optional<ComputerEvent> ComputerEvent::read(const QString& type, const JSONObject& payload)
{
    if (type == QLatin1String("tool.cancel")) {
        ToolCancel cancel{nonEmptyString(payload, QStringLiteral("id")), nonEmptyString(payload, QStringLiteral("task"))};
        if (!cancel.id && !cancel.task) {
            return std::nullopt;
        }
        return ComputerEvent{cancel};
    }
    if (type == QLatin1String("computer.status")) {
        const auto state = ProtocolCodec::stringOnly(payload, QStringLiteral("state"));
        return ComputerEvent{ComputerStatus(ProtocolCodec::stringOnly(payload, QStringLiteral("task")).value_or(QString()),
            ProtocolCodec::optionalInteger(payload, QStringLiteral("step")).value_or(0),
            ProtocolCodec::optionalInteger(payload, QStringLiteral("maxSteps")).value_or(0),
            ProtocolCodec::stringOnly(payload, QStringLiteral("label")).value_or(QString()),
            state ? fromRaw<ComputerTaskState>(*state) : std::nullopt)};
    }
    return std::nullopt;
}

} // namespace nemi
